# Debian packages the build and the tests need; installed only when missing.
DEPS=(build-essential cmake ninja-build ccache googletest libgtest-dev libbenchmark-dev
      pxlib-dev libjpeg62-turbo-dev pkg-config python3-ezdxf librecad xvfb xauth qt6-base-dev libgl-dev
      fonts-dejavu-core fonts-dejavu-extra qt6-translations-l10n python3-matplotlib poppler-utils)

install_deps() {
  local missing=()
  for p in "${DEPS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}
