#!/usr/bin/env bash
# Installs the Debian packages a build needs, asking apt only for what is
# missing.
#   scripts/install-deps.sh play   the game and the forge
#   scripts/install-deps.sh deb    those and dpkg-dev, for the package (make deb)
#   scripts/install-deps.sh web    the game's and emcc, for the page (make web)
#   scripts/install-deps.sh check  the game's and the native tests' (make check)
#   scripts/install-deps.sh        everything the tests need as well
# Without apt it says which packages to install and goes on when the tools
# and libraries are present.
set -euo pipefail

group=${1:-test}

play_packages=(cmake g++ make pkg-config libsdl2-dev zlib1g-dev libadplug-dev)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev imagemagick sox adplay
  xvfb xdotool x11-utils desktop-file-utils appstream man-db groff-base
)
# The package's flags and library dependencies (dpkg-buildflags,
# dpkg-shlibdeps; CPack asks file which files are programs).
deb_packages=(dpkg-dev file)
# The page's compiler, and the browser its test runs in.
web_packages=(emscripten)
browser_packages=(chromium firefox-esr)
packages=("${play_packages[@]}")
case $group in
  play) ;;
  deb) packages+=("${deb_packages[@]}") ;;
  web) packages+=("${web_packages[@]}") ;;
  check) packages+=("${deb_packages[@]}" "${test_packages[@]}") ;;
  *) packages+=("${web_packages[@]}" "${deb_packages[@]}" "${test_packages[@]}" "${browser_packages[@]}") ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  # Another distribution: check what the build itself needs.
  missing=()
  for tool in cmake g++ make pkg-config; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  for lib in sdl2 zlib adplug; do
    pkg-config --exists "$lib" 2>/dev/null || missing+=("$lib (development files)")
  done
  if [ ${#missing[@]} -ne 0 ]; then
    echo "install-deps: no apt here, and these are missing: ${missing[*]}" >&2
    echo "  Fedora: sudo dnf install cmake gcc-c++ make pkgconf-pkg-config SDL2-devel zlib-devel adplug-devel" >&2
    echo "          (tests: gtest-devel gmock-devel google-benchmark-devel ImageMagick sox adplay" >&2
    echo "           xorg-x11-server-Xvfb xdotool desktop-file-utils appstream man-db)" >&2
    echo "  Arch:   sudo pacman -S cmake gcc make pkgconf sdl2 zlib, and AdPlug (adplug, from the AUR)" >&2
    echo "          (tests: gtest benchmark imagemagick sox adplay xorg-server-xvfb xdotool" >&2
    echo "           desktop-file-utils appstream man-db)" >&2
    exit 1
  fi
  echo "install-deps: no apt here; the build's tools and libraries are present, going on" >&2
  exit 0
fi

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
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
