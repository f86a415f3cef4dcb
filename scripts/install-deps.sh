#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need,
# asking apt only for what is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
  imagemagick sox adplay libadplug-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
