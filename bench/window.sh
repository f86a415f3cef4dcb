#!/usr/bin/env bash
# The windowed game's figures under an Xvfb of its own, in a 960 x 720
# window, for each way of drawing: the default software path (the window
# surface, no renderer) and the gpu renderer setting with SDL's software
# renderer and with OpenGL (Mesa's CPU rasteriser under Xvfb).
#
#   bench/window.sh [ZELTOX_BIN] [FORGE_BIN] [SECONDS]
#
# Each session runs RUNS times (default 3); the median is printed, with the
# machine's load average beside it. One session goes title -> pass code:
# start to the first title picture, resident memory and CPU on the animated
# title, the title's press to its answering frame, three pass-code presses
# to their frames, CPU on the still pass-code screen. The other goes title
# -> quit: CPU and memory on the high-score screen's click-wait and on the
# farewell picture's, then how long the game takes to end after the last
# click and what it leaves in the terminal. With DOSBox and nasm installed
# (Debian packages dosbox, nasm), DOSBox's CPU and memory in the same Xvfb
# follow, on a DOS program with the title's animation (bench/dosbox) or on
# DOSBOX_PROGRAM.
#
# CPU is % of one core from the process's utime + stime over SECONDS.
# Times come from the game's frame log (ZELTOX_FRAME_LOG: wall-clock
# microseconds of each input event as the game reads it and of the end of
# each present, when the picture is in the X server's). Start is from just
# before exec to the first present that is not black.
#
# Prints lines "figure | value | detail" (bench/run.sh makes the table). With
# LIMIT set, exits 1 when a click-wait costs more than LIMIT % of a core.
# WAYS picks the ways of drawing (default "software gpu-software gpu-opengl").
# Needs Xvfb and xdotool (Debian packages xvfb, xdotool).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
zeltox=${1:-$here/build/release/zeltox}
forge=${2:-$here/build/release/zeltox-forge}
seconds=${3:-10}
runs=${RUNS:-3}
ways=${WAYS:-software gpu-software gpu-opengl}
limit=${LIMIT:-}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window: $tool is missing" >&2; exit 2; }
done
[ -x "$zeltox" ] || { echo "window: no game binary at $zeltox" >&2; exit 2; }
zeltox=$(realpath "$zeltox")

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The data set: forged afresh, else the one beside the binary.
if [ -x "$forge" ]; then
  data=$work/data
  "$forge" "$data" >/dev/null
else
  data=$(dirname "$zeltox")/data
  [ -d "$data" ] || { echo "window: no forge at $forge and no data set beside the binary" >&2; exit 2; }
fi

display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
# -noreset: the server stays up between the game and DOSBox (a reset while
# DOSBox connects makes it fail to open the display).
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

ticks_per_s=$(getconf CLK_TCK)
cpu_percent() {  # % of one core over $seconds
  local a b
  a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  awk -v d=$((b - a)) -v t="$ticks_per_s" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / (t * s) }'
}
rss_mib() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }
now_us() { date +%s%6N; }
load() { cut -d' ' -f1 /proc/loadavg; }
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
range() { tr ' ' '\n' | grep -v '^$' | sort -g | awk 'NR == 1 { a = $1 } { b = $1 } END { printf "%s..%s", a, b }'; }

log=$work/frames.log
game_env=()
game_args=()
start_game() {
  rm -rf "$work/user" "$log"
  local begun
  begun=$(now_us)
  (cd "$work" && exec env "${game_env[@]}" ZELTOX_FRAME_LOG="$log" "$zeltox" "${game_args[@]}" --data "$data" \
    --user-dir "$work/user" --window --scale 3 >"$work/stdout.txt" 2>"$work/stderr.txt") &
  pid=$!
  for _ in $(seq 250); do grep -q -E " present( palette)?$" "$log" 2>/dev/null && break; sleep 0.02; done
  first=$(awk '$2 == "present" && $3 != "black" { print $1; exit }' "$log" 2>/dev/null || true)
  [ -n "$first" ] || { echo "window: no picture within 5 s: $(cat "$work/stderr.txt")" >&2; exit 2; }
  start_ms=$(((first - begun) / 1000))
  win=$(xdotool search --name '^Zeltox$' | head -1)
  sleep 2
}
stop_game() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# A hand's click at screen pixel (x, y) of the 320x200 picture: the pointer
# comes to rest, the button is held a tenth of a second.
marks=()
press_at() {
  xdotool mousemove --window "$win" $(($1 * 3 + 1)) $(($2 * 18 / 5 + 1))
  sleep 0.3
  marks+=("$(now_us)")
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep "${3:-0.4}"
}

# Press (after MARK) to the first present matching PATTERN, and the last
# input event before that present to it, in ms. With "still", a press the
# screen did not stand still for 250 ms before is marked with a "?".
answer() {  # MARK PATTERN [still]
  awk -v m="$1" -v f="$2" -v s="${3:-}" '$1 < m && $2 ~ /^present/ { before = $1 }
    $1 >= m && $2 == "press" && !t { t = $1; still = !s || m - before > 250000 }
    t && ($2 == "input" || $2 == "press" || $2 == "release") && !done { l = $1 }
    t && $1 > t && $2 ~ /^present/ && $0 ~ f && !done { printf "%.1f%s %.1f\n", ($1 - t) / 1000, still ? "" : "?", ($1 - l) / 1000; done = 1 }' "$log"
}

# The press figures: a title press on play answered by the first frame of
# the fade (on the animated title every refresh presents a frame; the title
# looks at the buttons once a 5 ms frame and fades a frame later), then three
# symbols on the pass-code screen, which is still, so the first frame after
# each press answers it.
play_session() {
  start_game
  starts+=" $start_ms"
  title_rss+=" $(rss_mib)"
  title_cpu+=" $(cpu_percent)"
  marks=()
  press_at 160 180 0.8
  read -r t l < <(answer "${marks[0]}" "present palette")
  title_press+=" ${t:-n/a}"
  title_last+=" ${l:-n/a}"
  marks=()
  for x in 60 100 140; do press_at "$x" 60; done
  for m in "${marks[@]}"; do
    read -r t l < <(answer "$m" "present" still)
    code_press+=" ${t:-n/a}"
    code_last+=" ${l:-n/a}"
  done
  code_cpu+=" $(cpu_percent)"
  code_rss+=" $(rss_mib)"
  stop_game
}

# Title -> quit: the high-score screen and the farewell picture, both
# click-waits, then the last click and the game's end.
quit_session() {
  start_game
  press_at 260 175 1.6  # quit: to the high-score table
  scores_cpu+=" $(cpu_percent)"
  scores_rss+=" $(rss_mib)"
  press_at 210 179 1.6  # the high-score screen's leave button
  farewell_cpu+=" $(cpu_percent)"
  # The last click: the game ends at the press, while the button is down.
  marks=("$(now_us)")
  xdotool mousemove --window "$win" $((160 * 3 + 1)) $((100 * 18 / 5 + 1))
  sleep 0.3
  xdotool mousedown 1
  local ended=""
  for _ in $(seq 2000); do kill -0 "$pid" 2>/dev/null || { ended=$(now_us); break; }; sleep 0.002; done
  xdotool mouseup 1
  if [ -n "$ended" ]; then
    wait "$pid" || true
    pid=""
    local pressed
    pressed=$(awk -v m="${marks[0]}" '$1 >= m && $2 == "press" { print $1; exit }' "$log")
    exit_ms+=" $(((ended - ${pressed:-${marks[0]}}) / 1000))"
    terminal=$(head -1 "$work/stdout.txt")
  else
    echo "window: the game did not end after the last click" >&2
    stop_game
    exit_ms+=" n/a"
  fi
}

# Every figure of one way of drawing, RUNS times, as medians.
measure() {  # label, the game's extra arguments (one word or none), then its environment
  local label=$1 i
  game_args=(${2:+$2})
  shift 2
  game_env=("$@")
  starts="" title_rss="" title_cpu="" title_press="" title_last="" code_press="" code_last="" code_cpu=""
  code_rss="" scores_cpu="" scores_rss="" farewell_cpu="" exit_ms="" terminal="" loads=""
  for i in $(seq "$runs"); do
    loads+=" $(load)"
    play_session
    quit_session
  done
  local over="median of $runs, load $(echo "$loads" | range)"
  echo "start-up to the first title frame, window ($label) | $(echo "$starts" | median) ms | exec to the first picture that is not black, $over ($(echo $starts))"
  echo "window CPU, animated title ($label) | $(echo "$title_cpu" | median) % | of one core over $seconds s, $over ($(echo $title_cpu)); RSS $(echo "$title_rss" | median) MiB"
  echo "window press to its answer, title ($label) | $(echo "$title_press" | tr -d '?' | median) ms | play to the fade's first frame, $over ($(echo $title_press)); from the last input event $(echo "$title_last" | median) ms"
  echo "window press to its answer, still screen ($label) | $(echo "$code_press" | tr -d '?' | median) ms | pass-code symbols, median of $(echo $code_press | wc -w) ($(echo $code_press)); from the last input event $(echo "$code_last" | median) ms"
  echo "window CPU, still screen ($label) | $(echo "$code_cpu" | median) % | pass-code click-wait over $seconds s, $over; RSS $(echo "$code_rss" | median) MiB"
  echo "window CPU, high-score click-wait ($label) | $(echo "$scores_cpu" | median) % | over $seconds s, $over ($(echo $scores_cpu)); RSS $(echo "$scores_rss" | median) MiB"
  echo "window CPU, farewell click-wait ($label) | $(echo "$farewell_cpu" | median) % | over $seconds s, $over ($(echo $farewell_cpu))"
  echo "window end after the last click ($label) | $(echo "$exit_ms" | median) ms | the press as the game read it to the process's end (looked for every 2 ms), $over; left in the terminal: ${terminal:-nothing}"
  worst_idle=$(echo "$scores_cpu $farewell_cpu" | tr ' ' '\n' | grep -v '^$' | sort -g | tail -1)
}

failed=""
check_limit() {
  [ -n "$limit" ] || return 0
  awk -v a="$worst_idle" -v l="$limit" 'BEGIN { exit !(a <= l) }' || failed+=" $1"
}

for way in $ways; do
  case $way in
  software) measure "software" "" ;;
  gpu-software) measure "gpu, SDL software renderer" --renderer=gpu SDL_RENDER_DRIVER=software ;;
  gpu-opengl) measure "gpu, OpenGL" --renderer=gpu SDL_RENDER_DRIVER=opengl ;;
  *) echo "window: no way of drawing called $way" >&2; exit 2 ;;
  esac
  check_limit "$way"
done

# DOSBox beside it: bench/dosbox/title.com (the title's two animated
# rectangles, assembled here with nasm) or DOSBOX_PROGRAM, in the 960 x 720
# window of bench/dosbox/dosbox.conf.
program=${DOSBOX_PROGRAM:-}
if [ -z "$program" ] && command -v dosbox >/dev/null && command -v nasm >/dev/null; then
  nasm -f bin -o "$work/title.com" "$here/bench/dosbox/title.asm" && program=$work/title.com
fi
if command -v dosbox >/dev/null && [ -n "$program" ]; then
  dosbox_cpu="" dosbox_rss="" loads="" size=""
  for i in $(seq "$runs"); do
    loads+=" $(load)"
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
    if [ -z "$size" ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "DOSBox CPU, $(basename "$program") | not measured | no window within 10 s: $(tail -3 "$work/dosbox.log" | tr '\n' ' ')"
      stop_game
      break
    fi
    dosbox_cpu+=" $(cpu_percent)"
    dosbox_rss+=" $(rss_mib)"
    stop_game
  done
  [ -n "$dosbox_cpu" ] &&
    echo "DOSBox CPU, $(basename "$program") | $(echo "$dosbox_cpu" | median) % | $size window, of one core over $seconds s, median of $runs, load $(echo "$loads" | range) ($(echo $dosbox_cpu)); RSS $(echo "$dosbox_rss" | median) MiB"
else
  echo "DOSBox CPU | not measured | needs dosbox, and nasm or DOSBOX_PROGRAM"
fi

if [ -n "$failed" ]; then
  echo "window: a click-wait costs more than $limit % of a core ($failed)" >&2
  exit 1
fi
