# Sourced by the tests that drive the real window: an X server of the test's
# own on a display it picks itself (so tests running at once never share
# one), DISPLAY pointed at it, and the server and the game (game_pid, set by
# the caller) killed at exit.
#
#   source own_xvfb.sh; own_xvfb [WIDTHxHEIGHT]
xvfb_pid="" game_pid="" xvfb_number=""
own_xvfb_cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$xvfb_number" ] && rm -f "$xvfb_number"
}
trap own_xvfb_cleanup EXIT

own_xvfb() {
  local size=${1:-1280x1024}
  xvfb_number=$(mktemp)
  # The server writes its display's number once it takes connections.
  # -noreset: without it the server resets whenever its last client
  # leaves (a probe, a game that ended), and a connection made meanwhile
  # is refused.
  Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp -noreset >"$xvfb_number" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$xvfb_number" ] && break
    sleep 0.1
  done
  [ -s "$xvfb_number" ] || { echo "own_xvfb: the X server did not start" >&2; exit 2; }
  export DISPLAY=":$(head -n 1 "$xvfb_number")"
}

# The game's visible window, waited for up to 15 s; empty when none came.
own_window() {
  local win=""
  for _ in $(seq 150); do
    win=$(xdotool search --onlyvisible --name '^Zeltox$' 2>/dev/null | tail -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  echo "$win"
}
