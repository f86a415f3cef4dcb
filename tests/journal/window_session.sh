#!/usr/bin/env bash
# One session in the real window under its own Xvfb, played with xdotool
# and recorded: title, level 0 with the given solution clicks, a name into
# the high-score table, quit. Exits with the game's status (124 when it
# did not end in time, 2 when a tool is missing).
#
#   window_session.sh GAME DATA_DIR USER_DIR JOURNAL OUT_FILE "X Y;X Y;..."
set -uo pipefail
game=$1 data=$2 user=$3 journal=$4 out=$5 solution=$6

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_session: $tool is missing" >&2; exit 2; }
done
work=$(dirname "$journal")
source "$(dirname "$0")/../support/own_xvfb.sh"
own_xvfb

# The system libraries under SDL keep a few allocations to the end, which a
# sanitized build would report as leaks and turn into the exit status.
HOME="$work" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$game" --data "$data" --user-dir "$user" --record "$journal" >"$out" 2>"$out.err" &
game_pid=$!
win=$(own_window)
[ -n "$win" ] || { echo "window_session: no window" >&2; cat "$out.err" >&2; exit 2; }

# The visible window, looked up anew: SDL may replace the first one.
window() { xdotool search --onlyvisible --name '^Zeltox$' 2>/dev/null | tail -1; }

# Screen pixel (x, y) of the 320 x 200 picture in the 960 x 720 window.
click() {
  # As a hand does: the pointer comes to rest before the press (a click-wait
  # takes the position from the poll before the one that sees the button),
  # and the press is held a little (the title looks once a frame).
  xdotool mousemove --window "$(window)" $(($1 * 3 + 1)) $(($2 * 18 / 5 + 1))
  sleep 0.3
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep "${3:-1.5}"
}

# How often the journal names a file so far: once in its header for each
# file of the data set, then once for every time the game opens it (each
# screen opens its picture); the journal is written as the game goes.
seen() { grep -a -o "$1" "$journal" 2>/dev/null | wc -l; }

# Clicks (x, y) until the journal names file at least count times; a click
# the game was not waiting for is simply repeated.
step() {
  local x=$1 y=$2 file=$3 count=$4
  for _ in 1 2 3 4 5; do
    click "$x" "$y" 0.2
    for _ in $(seq 40); do
      [ "$(seen "$file")" -ge "$count" ] && { sleep 1; return 0; }
      sleep 0.1
    done
  done
  echo "window_session: no $file after clicking ($x, $y)" >&2
  exit 3
}

sleep 2
step 150 165 ZARORI3.PIC 2   # play: the pass-code screen
step 200 180 ZARORI7.PIC 2   # OK (no code: level 0): the task
sleep 4                      # the task line is typed
click 1 1 2                  # to the board (on the board a click there is no push)
click 1 1 2
IFS=';' read -ra pushes <<<"$solution"
for p in "${pushes[@]}"; do
  # shellcheck disable=SC2086
  click $p 2
done
for _ in $(seq 100); do [ "$(seen ZARORI8.PIC)" -ge 2 ] && break; sleep 0.1; done
[ "$(seen ZARORI8.PIC)" -ge 2 ] || { echo "window_session: level 0 not solved" >&2; exit 3; }
sleep 4                      # the result pieces
step 1 1 ZARORI12.PIC 2      # the game ends: the high-score table asks for a name
sleep 1
xdotool windowfocus --sync "$(window)" 2>/dev/null
xdotool type --delay 200 ZELTOX
xdotool key Return
for _ in $(seq 100); do [ "$(seen QUENDA.DAT)" -ge 2 ] && break; sleep 0.1; done
step 200 180 ZARORI9.PIC 3   # leave the table: the title again
sleep 2
step 260 170 ZARORI12.PIC 3  # quit: the table again
step 200 180 ZARORI13.PIC 2  # the farewell
click 1 1 0.5

for _ in $(seq 200); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "window_session: the game did not end" >&2
  exit 124
fi
wait "$game_pid"
status=$?
game_pid=""
exit "$status"
