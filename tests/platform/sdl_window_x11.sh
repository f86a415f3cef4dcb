#!/usr/bin/env bash
# The window's own tests on a real X11 window under an X server of their
# own: the changed parts the game sends to the server itself must leave the
# window as a whole present does. Skipped (77) without Xvfb.
#
#   sdl_window_x11.sh SDL_TESTS
set -uo pipefail
tests=$1
command -v Xvfb >/dev/null || { echo "sdl_window_x11: Xvfb is missing, skipped" >&2; exit 77; }
source "$(dirname "$0")/../support/own_xvfb.sh"
own_xvfb
ZELTOX_TEST_VIDEO=x11 ASAN_OPTIONS=detect_leaks=0 "$tests" --gtest_filter='SdlWindow.ChangedParts*'
