#!/usr/bin/env bash
# Only files under a folder named qt/ may include Qt; the core library must not link it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bad=$(grep -rlE '^\s*#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' \
        "$root/src" "$root/tests" "$root/tools" "$root/bench" 2>/dev/null | grep -v '/qt/' || true)
if [ -n "$bad" ]; then
  echo "Qt included outside a qt/ folder:"
  echo "$bad"
  exit 1
fi
if [ $# -ge 1 ] && [ -f "$1" ]; then
  if nm -C "$1" 2>/dev/null | grep -qE ' [TUW] Q[A-Z][A-Za-z]+::'; then
    echo "the core library references Qt symbols: $1"
    exit 1
  fi
fi
echo "no Qt outside qt/ folders"
