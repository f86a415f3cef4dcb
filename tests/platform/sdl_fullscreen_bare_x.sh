#!/usr/bin/env bash
# Fullscreen on a bare X server (no window manager, as in a kiosk), under
# its own Xvfb: F11 makes the window cover the screen and the picture is
# drawn for that size; F11 again puts the window back, and the settings
# file then says fullscreen = no and remembers no size; a size the player
# gives the window is remembered; fullscreen = yes starts covering the
# screen. Exits 77 (skipped) without Xvfb, xdotool or ImageMagick's import.
#   sdl_fullscreen_bare_x.sh GAME DATA_DIR
set -uo pipefail
game=$1 data=$2
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "fullscreen_bare_x: $tool is missing" >&2; exit 77; }
done
work=$(mktemp -d /tmp/zeltox-kiosk.XXXXXX)
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
faults=0
fault() { echo "fullscreen_bare_x: $*" >&2; faults=$((faults + 1)); }

display=160
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
conf=$work/home/.config/zeltox/zeltox.conf
mkdir -p "$work/home"

start() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
    "$game" --data "$data" --user-dir "$work/user" >"$work/out" 2>"$work/err" &
  game_pid=$!
  win=""
  for _ in $(seq 150); do
    win=$(xdotool search --onlyvisible --name '^Zeltox$' 2>/dev/null | tail -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "fullscreen_bare_x: no window: $(cat "$work/err")" >&2; exit 1; }
}
stop() { kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; game_pid=""; }

# "X,Y WxH" of the window, once it holds still for a tenth of a second.
geometry() {
  local last="" now=""
  for _ in $(seq 30); do
    now=$(xdotool getwindowgeometry "$win" 2>/dev/null | awk '/Position/ { p = $2 } /Geometry/ { g = $2 } END { print p " " g }')
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.1
  done
  echo "$now"
}
expect_geometry() {  # WHAT WANTED
  local got
  for _ in $(seq 30); do
    got=$(geometry)
    [ "$got" = "$2" ] && return 0
    sleep 0.1
  done
  fault "$1: the window is at $got, not $2"
}
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1; }

start
expect_geometry "opened" "480,180 960x720"
xdotool key --window "$win" F11
expect_geometry "after F11" "0,0 1920x1080"
sleep 0.5
# The picture drawn for the whole screen: the bar right of it black, the
# bottom strip of the title's picture not.
[ "$(pixel 1800 540)" = "#000000" ] || fault "after F11 the bar right of the picture is $(pixel 1800 540)"
[ "$(pixel 960 1060)" != "#000000" ] || fault "after F11 the bottom of the picture is black: drawn for another size"
sleep 1.2
grep -qx 'fullscreen = yes' "$conf" 2>/dev/null || fault "fullscreen is not remembered: $(cat "$conf" 2>/dev/null)"
xdotool key --window "$win" F11
expect_geometry "after F11 again" "480,180 960x720"
sleep 1.5
[ "$(cat "$conf" 2>/dev/null)" = "fullscreen = no" ] ||
  fault "after fullscreen and back the settings file should hold only 'fullscreen = no', not: $(cat "$conf")"
xdotool windowsize "$win" 1000 750
sleep 1.5
grep -qx 'window-size = 1000x750' "$conf" || fault "the player's size is not remembered: $(cat "$conf")"
stop

printf 'fullscreen = yes\n' >"$conf"
start
expect_geometry "started with fullscreen = yes" "0,0 1920x1080"
stop

[ "$faults" -eq 0 ] || exit 1
echo "fullscreen_bare_x: the window covers the screen and is put back; only the player's size is remembered"
