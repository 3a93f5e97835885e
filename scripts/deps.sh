# Debian packages the build and the tests need; installed only when missing.
DEPS=(build-essential cmake ninja-build ccache googletest libgtest-dev libbenchmark-dev
      pxlib-dev libjpeg62-turbo-dev libxcb1-dev pkg-config python3-ezdxf librecad xvfb xauth openbox qt6-base-dev libgl-dev
      fonts-dejavu-core fonts-dejavu-extra qt6-translations-l10n python3-matplotlib poppler-utils)

install_deps() {
  # One query for all: a start should not wait on twenty dpkg runs.
  local missing=() p
  local -A installed=()
  while read -r p; do installed[$p]=1; done < <(
    dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${DEPS[@]}" 2>/dev/null |
      awk '$1 == "ii" { sub(/:.*/, "", $2); print $2 }')
  for p in "${DEPS[@]}"; do
    [[ -n "${installed[$p]:-}" ]] || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}
