#!/usr/bin/env bash
# Installs the Debian packages the editor needs to build, run and be tested.
# Only missing packages are installed; the package lists are refreshed first
# only when something must be installed. Safe to run any number of times.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make lld
  qt6-base-dev
  libhunspell-dev hunspell-en-us hunspell poppler-utils
  libpcre2-dev libtidy-dev libcurl4-openssl-dev libmozjs-102-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xdg-utils
  xvfb openbox
)

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "These packages are missing: ${missing[*]}" >&2
  echo "Install them as root (for example: sudo apt-get install ${missing[*]}) and run this again." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
