#!/usr/bin/env bash
# Fullscreen on an X server with no window manager (a kiosk, a bare X):
# F11 must make the window cover the display with the picture drawn for it,
# F11 again bring back the window, and the settings file must not take the
# display's size for a size the player chose.
#
#   fullscreen_bare_x.sh GAME DATA_DIR WORK_DIR
set -uo pipefail
game=$1 data=$2 work=$3
for tool in Xvfb xdotool xwininfo convert; do
  command -v "$tool" >/dev/null || { echo "fullscreen_bare_x: $tool is missing, skipped" >&2; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/../support/own_xvfb.sh"
own_xvfb

config=$work/config/zeltox/zeltox.conf
HOME=$work XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
  "$game" --data "$data" --user-dir "$work/user" >"$work/out" 2>&1 &
game_pid=$!
win=$(own_window)
[ -n "$win" ] || { echo "fullscreen_bare_x: no window" >&2; cat "$work/out" >&2; exit 1; }

fail=0
geometry() { xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x","y" "w"x"h}'; }
# Waits up to 3 s for the window to reach the geometry.
expect_geometry() {
  local want=$1 got=""
  for _ in $(seq 30); do
    got=$(geometry)
    [ "$got" = "$want" ] && return 0
    sleep 0.1
  done
  echo "fullscreen_bare_x: $2: window at $got, expected $want" >&2
  fail=1
}
# The colour of screen pixel (x, y), as ImageMagick names it.
pixel() { convert x:root -format "%[pixel:p{$1,$2}]" info: 2>/dev/null; }

sleep 1.5
expect_geometry "160,152 960x720" "at the start"
xdotool key --window "$win" F11
expect_geometry "0,0 1280x1024" "after F11"
sleep 1
# The 4:3 picture fills the display's width: its right edge and its foot
# are drawn, not left black as the window around a corner-sized picture.
for p in "1270 512" "640 980" "10 40"; do
  set -- $p
  c=$(pixel "$1" "$2")
  case $c in
    "" | "srgb(0,0,0)" | "black") echo "fullscreen_bare_x: pixel $1,$2 is ${c:-unreadable} in fullscreen" >&2; fail=1 ;;
  esac
done
xdotool key --window "$win" F11
expect_geometry "160,152 960x720" "after F11 again"
sleep 1.6  # the settings are written a second after the last change
if grep -q '^window-size' "$config" 2>/dev/null; then
  echo "fullscreen_bare_x: the settings took a size nobody chose: $(grep '^window-size' "$config")" >&2
  fail=1
fi
grep -q '^fullscreen = no' "$config" 2>/dev/null || { echo "fullscreen_bare_x: no 'fullscreen = no' in $config" >&2; fail=1; }
exit $fail
