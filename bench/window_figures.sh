#!/usr/bin/env bash
# The window's figures under its own Xvfb at 960 x 720: CPU on the animated
# title and on a still screen, resident memory, start to the first title
# picture, and press to the changed frame. With DOSBox and nasm installed
# (Debian packages dosbox, nasm), the same run measures DOSBox's CPU and
# memory on a DOS program with the title's animation (bench/dosbox).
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
# -noreset: the server stays up between the game and DOSBox (a reset while
# DOSBox connects makes it fail to open the display).
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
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
for _ in $(seq 100); do grep -q " present$" "$log" 2>/dev/null && break; sleep 0.05; done
first=$(awk '$2 == "present" { print $1; exit }' "$log")
[ -n "$first" ] || { echo "window_figures: no picture within 5 s: $(cat "$work/stderr.txt")" >&2; exit 1; }
sleep 2
echo "start to the first title picture: $(( (first - start) / 1000 )) ms"
echo "resident memory on the title: $(rss_mb "$pid") MB"
echo "animated title: $(cpu_percent "$pid" "$seconds") % of a core"

# Press to the changed frame: the title's middle button, then the pass-code
# screen's symbols; each press to the next present.
win=$(xdotool search --name '^Zeltox$' | head -1)
click() { xdotool mousemove --window "$win" $(($1 * 3 + 1)) $(($2 * 18 / 5 + 1)) click 1; }
marks=()
for xy in "160 180" "60 60" "100 60" "140 60"; do
  marks+=("$(now_us)")
  click $xy
  sleep 0.5
done
delays=$(for m in "${marks[@]}"; do
  awk -v m="$m" '$1 >= m && $2 == "press" && !t { t = $1 }
    t && ($2 == "input" || $2 == "press") { l = $1 }
    t && $1 > t && $2 ~ /^present/ { printf "%.1f/%.1f\n", ($1 - t) / 1000, ($1 - l) / 1000; exit }' "$log"
done)
# The game answers some clicks at the release: the second figure is from
# the last input event before the frame.
echo "press to frame / last event to frame (ms): $(echo $delays)"
echo "still screen (pass code): $(cpu_percent "$pid" "$seconds") % of a core"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""

# DOSBox beside it: bench/dosbox/title.com (the title's two animated
# rectangles, assembled here with nasm) or DOSBOX_PROGRAM, in the 960 x 720
# window of bench/dosbox/dosbox.conf.
program=${DOSBOX_PROGRAM:-}
if [ -z "$program" ] && command -v dosbox >/dev/null && command -v nasm >/dev/null; then
  nasm -f bin -o "$work/title.com" "$here/bench/dosbox/title.asm" && program=$work/title.com
fi
if command -v dosbox >/dev/null && [ -n "$program" ]; then
  mkdir -p "$work/dosbox-home"
  HOME=$work/dosbox-home dosbox -conf "$here/bench/dosbox/dosbox.conf" "$program" -exit >"$work/dosbox.log" 2>&1 &
  pid=$!
  # Its window opens at the text screen's size and takes the program's
  # once the program has set its mode.
  size=""
  for _ in $(seq 100); do
    size=$(xdotool search --name '^DOSBox' getwindowgeometry 2>/dev/null | sed -n 's/.*Geometry: //p' | head -1) || true
    [ "$size" = 960x720 ] && break
    sleep 0.1
  done
  sleep 3
  if [ -n "$size" ] && kill -0 "$pid" 2>/dev/null; then
    echo "DOSBox ($(basename "$program"), $size window): $(rss_mb "$pid") MB resident, $(cpu_percent "$pid" "$seconds") % of a core"
  else
    echo "DOSBox: no window within 10 s: $(tail -3 "$work/dosbox.log" | tr '\n' ' ')"
  fi
else
  echo "DOSBox: not measured (needs dosbox, and nasm or DOSBOX_PROGRAM)"
fi
