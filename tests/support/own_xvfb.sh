# Sourced by the tests that drive the real window: an X server of the test's
# own on the first free display from FIRST, DISPLAY pointed at it, and the
# server and the game (game_pid, set by the caller) killed at exit.
#
#   source own_xvfb.sh; own_xvfb FIRST [WIDTHxHEIGHT]
xvfb_pid="" game_pid=""
own_xvfb_cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap own_xvfb_cleanup EXIT

own_xvfb() {
  local display=$1 size=${2:-1280x1024}
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
  for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}
