#!/usr/bin/env bash
# The window's figures under its own Xvfb at 960 x 720: CPU on the animated
# title and on a still screen, resident memory, start to the first title
# picture, and press to the changed frame. With DOSBox installed and
# DOSBOX_PROGRAM naming a DOS program with a comparable animation, the
# same run measures DOSBox's CPU and memory beside them.
#
#   bench/window_figures.sh [ZELTOX_BIN] [SECONDS]
#
# Needs Xvfb and xdotool (Debian packages xvfb, xdotool). The press and
# frame times come from the game's ZELTOX_FRAME_LOG (wall-clock
# microseconds of each input event and present).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
zeltox=${1:-$here/build/release/zeltox}
seconds=${2:-10}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_figures: $tool is missing" >&2; exit 2; }
done
[ -x "$zeltox" ] || { echo "window_figures: no game binary at $zeltox" >&2; exit 2; }
zeltox=$(realpath "$zeltox")
data=$(dirname "$zeltox")/data
[ -d "$data" ] || { echo "window_figures: no data set beside the binary ($data)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

ticks_per_s=$(getconf CLK_TCK)
cpu_percent() {  # PID SECONDS
  local a b
  a=$(awk '{print $14 + $15}' "/proc/$1/stat")
  sleep "$2"
  b=$(awk '{print $14 + $15}' "/proc/$1/stat")
  awk -v d=$((b - a)) -v t="$ticks_per_s" -v s="$2" 'BEGIN { printf "%.1f", 100 * d / (t * s) }'
}
rss_mb() { awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
now_us() { date +%s%6N; }

log=$work/frames.log
start=$(now_us)
HOME=$work/home ZELTOX_FRAME_LOG=$log "$zeltox" --data "$data" --window --scale 3 >/dev/null 2>"$work/stderr.txt" &
pid=$!
for _ in $(seq 250); do grep -q -E " present( palette)?$" "$log" 2>/dev/null && break; sleep 0.02; done
first=$(awk '$2 == "present" && $3 != "black" { print $1; exit }' "$log")
[ -n "$first" ] || { echo "window_figures: no picture within 5 s: $(cat "$work/stderr.txt")" >&2; exit 1; }
sleep 2
echo "start to the first title picture: $(( (first - start) / 1000 )) ms"
echo "resident memory on the title: $(rss_mb "$pid") MB"
echo "animated title: $(cpu_percent "$pid" "$seconds") % of a core"

# Press to the frame that answers it, from the game's frame log: the time
# the game read the press from the window system, and the end of the
# present that put its answer into the X server's picture. Each click is a
# hand's: the pointer comes to rest, the button is held a tenth of a second.
# On the animated title every refresh presents a frame, so its answer is
# the first frame with a new palette (the fade that follows the play
# button; the title looks at the buttons once a 5 ms frame and fades a
# frame later). The pass-code screen is still, so there the answer is the
# first frame after the press; a press the screen did not stand still
# before is marked with a "?".
win=$(xdotool search --name '^Zeltox$' | head -1)
press_at() {  # screen pixel (x, y) of the 320x200 picture in the 960x720 window
  xdotool mousemove --window "$win" $(($1 * 3 + 1)) $(($2 * 18 / 5 + 1))
  sleep 0.3
  marks+=("$(now_us)")
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.4
}
answer() {  # MARK FRAME_PATTERN [still]: press to that frame / last input event to it (ms)
  awk -v m="$1" -v f="$2" -v s="${3:-}" '$1 < m && $2 ~ /^present/ { before = $1 }
    $1 >= m && $2 == "press" && !t { t = $1; still = !s || m - before > 250000 }
    t && ($2 == "input" || $2 == "press" || $2 == "release") && !done { l = $1 }
    t && $1 > t && $2 ~ /^present/ && $0 ~ f && !done { printf "%.1f%s/%.1f\n", ($1 - t) / 1000, still ? "" : "?", ($1 - l) / 1000; done = 1 }' "$log"
}
marks=()
press_at 160 180  # play: the fade, then the pass-code screen
title_delay=$(answer "${marks[0]}" "present palette")
marks=()
for x in 60 100 140; do press_at "$x" 60; done  # three symbols
delays=$(for m in "${marks[@]}"; do answer "$m" "present" still; done)
echo "title press to its first answering frame / last event to it (ms): $title_delay"
echo "pass-code press to frame / last event to frame (ms): $(echo $delays)"
echo "still screen (pass code): $(cpu_percent "$pid" "$seconds") % of a core"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""

if command -v dosbox >/dev/null && [ -n "${DOSBOX_PROGRAM:-}" ]; then
  dosbox -noconsole "$DOSBOX_PROGRAM" >/dev/null 2>&1 &
  pid=$!
  sleep 5
  echo "DOSBox: $(rss_mb "$pid") MB resident, $(cpu_percent "$pid" "$seconds") % of a core"
else
  echo "DOSBox: not measured (needs dosbox and DOSBOX_PROGRAM)"
fi
