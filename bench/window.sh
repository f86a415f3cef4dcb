#!/usr/bin/env bash
# The windowed game's figures as a player runs it, under an Xvfb of its own,
# in a 960 x 720 window, beside DOSBox in the same Xvfb.
#
#   bench/window.sh [ZELTOX_BIN] [FORGE_BIN] [SECONDS]
#
# Every figure twice: silent (--no-music --no-effects, the game as on a PC
# without its drivers; DOSBox with no sound device, bench/dosbox/dosbox.conf)
# and with sound (the game playing its music through a real SDL audio path,
# SDL's dummy driver, whose audio thread asks for buffers as a sound card
# would; DOSBox with a Sound Blaster 16 and its OPL holding a note,
# bench/dosbox/dosbox-sound.conf). Each round runs the game's two sessions,
# then the same with ZELTOX_OLD (another build, to compare with) when set,
# then DOSBox, so the figures on each side of a ratio come from the same
# minutes; RUNS rounds (default 5), medians printed with the load.
#
# One session goes title -> pass code: start (from just before the exec to
# the first present that is not black, from the game's frame log), CPU and
# memory on the animated title, the title's press to its answer (the fade),
# three pass-code presses to theirs, CPU on the still pass-code screen. The
# other goes title -> quit: CPU on the high-score and farewell click-waits,
# then how long the game takes to end after the last click. DOSBox: CPU on
# bench/dosbox/title.asm (the title's animation, mode 13h) and at its DOS
# prompt, the still screen.
#
# CPU is % of one core: the scheduler's run time of the process's threads
# over SECONDS (/proc/PID/task/*/schedstat), with the X server's run time
# over the same seconds beside it (both sides draw through it); the audio
# thread's share is given on its own. A press is injected through XTest and
# timed to the first changed pixels read back from the X server
# (bench/xpress, built here), not from the game's own account.
#
# Prints lines "figure | value | detail" (bench/run.sh makes the table).
# With LIMIT set, exits 1 when a click-wait costs more than LIMIT % of a core.
# WAYS picks the ways of drawing (default "software"; also gpu-software,
# gpu-opengl). SOUNDS picks "silent music" (the default) or one of them.
# Needs Xvfb, xdotool and a C compiler with Xlib and XTest (Debian packages
# xvfb, xdotool, libx11-dev, libxtst-dev); DOSBox's figures need dosbox and
# nasm.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
zeltox=${1:-$here/build/release/zeltox}
forge=${2:-$here/build/release/zeltox-forge}
seconds=${3:-10}
runs=${RUNS:-5}
ways=${WAYS:-software}
sounds=${SOUNDS:-silent music}
limit=${LIMIT:-}
old=${ZELTOX_OLD:-}

for tool in Xvfb xdotool cc; do
  command -v "$tool" >/dev/null || { echo "window: $tool is missing" >&2; exit 2; }
done
[ -x "$zeltox" ] || { echo "window: no game binary at $zeltox" >&2; exit 2; }
zeltox=$(realpath "$zeltox")
[ -z "$old" ] || old=$(realpath "$old")

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/xpress" "$here/bench/xpress/xpress.c" -lX11 -lXtst ||
  { echo "window: cannot build bench/xpress (libx11-dev, libxtst-dev)" >&2; exit 2; }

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

# The scheduler's run time of a process's threads (those named $2 only,
# when given), in ns: exact, where utime + stime are counted in clock ticks
# and came out 0.5 to 0.7 % of a core high on the title's 5 ms frames.
run_ns() {
  local p=$1 name=${2:-} t total=0
  for t in /proc/"$p"/task/*; do
    [ -z "$name" ] || grep -q "$name" "$t/comm" 2>/dev/null || continue
    total=$((total + $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
# Sets cpu, x_cpu and audio_cpu: % of one core over $seconds of the
# process, of the X server, and of the process's SDL audio thread.
measure_cpu() {
  local a x ad b y bd t0 t1
  t0=$(now_us)
  a=$(run_ns "$pid") x=$(run_ns "$xvfb_pid") ad=$(run_ns "$pid" SDLAudio)
  sleep "$seconds"
  b=$(run_ns "$pid") y=$(run_ns "$xvfb_pid") bd=$(run_ns "$pid" SDLAudio)
  t1=$(now_us)
  cpu=$(awk -v d=$((b - a)) -v w=$((t1 - t0)) 'BEGIN { printf "%.2f", d / (10 * w) }')
  x_cpu=$(awk -v d=$((y - x)) -v w=$((t1 - t0)) 'BEGIN { printf "%.2f", d / (10 * w) }')
  audio_cpu=$(awk -v d=$((bd - ad)) -v w=$((t1 - t0)) 'BEGIN { printf "%.2f", d / (10 * w) }')
}
plus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a + b }'; }
rss_mib() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }
now_us() { date +%s%6N; }
load() { cut -d' ' -f1 /proc/loadavg; }
median() { tr ' ' '\n' | grep -v '^$' | grep -v 'n/a' | sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2); else print "n/a" }'; }
range() { tr ' ' '\n' | grep -v '^$' | sort -g | awk 'NR == 1 { a = $1 } { b = $1 } END { printf "%s..%s", a, b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0 && a != "n/a") printf "%.2f", a / b; else print "n/a" }'; }

log=$work/frames.log
bin=""
game_env=()
game_args=()
start_game() {
  rm -rf "$work/user" "$log"
  local begun
  begun=$(now_us)
  (cd "$work" && exec env "${game_env[@]}" ZELTOX_FRAME_LOG="$log" "$bin" "${game_args[@]}" --data "$data" \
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

# A press at pixel (x, y) of the 320 x 200 picture through XTest, timed to
# the first change the X server shows in the picture's rows top..bottom
# (default all): prints "ms gap", gap the longest time between two reads.
xpress_at() {  # x y [top bottom]
  local top=${3:-0} bottom=${4:-200}
  "$work/xpress" "$win" $(($1 * 3 + 1)) $(($2 * 18 / 5 + 1)) 0 $((top * 18 / 5)) 960 $(((bottom - top) * 18 / 5))
  sleep 0.4
}
press_at() {  # x y [seconds after]
  xdotool mousemove --window "$win" $(($1 * 3 + 1)) $(($2 * 18 / 5 + 1))
  sleep 0.3
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep "${3:-0.4}"
}

# The title's press on play answered by the fade, seen in the rows above
# the animation (rows 0..60, which only the fade changes); then three
# symbols on the pass-code screen, which is still, so any change answers.
play_session() {
  start_game
  starts+=" $start_ms"
  title_rss+=" $(rss_mib)"
  measure_cpu
  title_cpu+=" $cpu" title_x+=" $x_cpu" title_both+=" $(plus "$cpu" "$x_cpu")" title_audio+=" $audio_cpu"
  read -r t g < <(xpress_at 160 180 0 60) || true
  title_press+=" ${t:-n/a}" gaps+=" ${g:-0}"
  sleep 0.6
  for x in 60 100 140; do
    read -r t g < <(xpress_at "$x" 60) || true
    code_press+=" ${t:-n/a}" gaps+=" ${g:-0}"
  done
  measure_cpu
  code_cpu+=" $cpu" code_x+=" $x_cpu" code_both+=" $(plus "$cpu" "$x_cpu")" code_audio+=" $audio_cpu"
  code_rss+=" $(rss_mib)"
  stop_game
}

# Title -> quit: the high-score screen and the farewell picture, both
# click-waits, then the last click and the game's end.
quit_session() {
  start_game
  press_at 260 175 1.6  # quit: to the high-score table
  measure_cpu
  scores_cpu+=" $cpu"
  press_at 210 179 1.6  # the high-score screen's leave button
  measure_cpu
  farewell_cpu+=" $cpu"
  # The last click: the game ends at the press, while the button is down.
  local marked
  marked=$(now_us)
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
    pressed=$(awk -v m="$marked" '$1 >= m && $2 == "press" { print $1; exit }' "$log")
    exit_ms+=" $(((ended - ${pressed:-$marked}) / 1000))"
    terminal=$(head -1 "$work/stdout.txt")
  else
    echo "window: the game did not end after the last click" >&2
    stop_game
    exit_ms+=" n/a"
  fi
}

# DOSBox: the title's animation and the DOS prompt, silent or with its OPL
# holding a note. Sets dosbox_ok when DOSBox showed its window.
dosbox_session() {  # silent|music
  local conf=$here/bench/dosbox/dosbox.conf title=$work/title.com prompt=""
  if [ "$1" = music ]; then
    conf=$here/bench/dosbox/dosbox-sound.conf title=$work/note.com prompt=$work/prompt.com
  fi
  mkdir -p "$work/dosbox-home"
  local session
  for session in title prompt; do
    if [ "$session" = title ]; then
      HOME=$work/dosbox-home SDL_AUDIODRIVER=dummy dosbox -conf "$conf" "$title" -exit >"$work/dosbox.log" 2>&1 &
    elif [ -n "$prompt" ]; then
      HOME=$work/dosbox-home SDL_AUDIODRIVER=dummy dosbox -conf "$conf" "$prompt" >"$work/dosbox.log" 2>&1 &
    else
      HOME=$work/dosbox-home SDL_AUDIODRIVER=dummy dosbox -conf "$conf" >"$work/dosbox.log" 2>&1 &
    fi
    pid=$!
    # Its window opens at the text screen's size and takes the program's
    # once the program has set its mode.
    size=""
    for _ in $(seq 100); do
      size=$(xdotool search --name '^DOSBox' getwindowgeometry 2>/dev/null | sed -n 's/.*Geometry: //p' | head -1) || true
      [ "$session" = prompt ] && [ -n "$size" ] && break
      [ "$size" = 960x720 ] && break
      sleep 0.1
    done
    sleep 3
    if [ -z "$size" ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "DOSBox | not measured | no window within 10 s: $(tail -3 "$work/dosbox.log" | tr '\n' ' ')" >&2
      stop_game
      dosbox_ok=""
      return
    fi
    measure_cpu
    if [ "$session" = title ]; then
      dosbox_title+=" $cpu" dosbox_title_x+=" $x_cpu" dosbox_title_both+=" $(plus "$cpu" "$x_cpu")"
      dosbox_rss+=" $(rss_mib)" dosbox_size=$size
    else
      dosbox_prompt+=" $cpu" dosbox_prompt_x+=" $x_cpu" dosbox_prompt_both+=" $(plus "$cpu" "$x_cpu")"
    fi
    stop_game
  done
}

have_dosbox=""
if command -v dosbox >/dev/null && command -v nasm >/dev/null; then
  nasm -f bin -o "$work/title.com" "$here/bench/dosbox/title.asm" &&
    nasm -f bin -DNOTE -o "$work/note.com" "$here/bench/dosbox/title.asm" &&
    nasm -f bin -DNOTE -DPROMPT -o "$work/prompt.com" "$here/bench/dosbox/title.asm" && have_dosbox=1
fi

# The figures of one build, one way of drawing and one sound setting, as
# medians of what the rounds collected under the prefix given.
report() {  # label
  local label=$1 over="median of $runs, load $(echo "$loads" | range)"
  echo "start-up to the first title frame, window ($label) | $(echo "$starts" | median) ms | exec to the first picture that is not black, $over ($(echo $starts))"
  echo "window CPU, animated title ($label) | $(echo "$title_cpu" | median) % | of one core over $seconds s, $over ($(echo $title_cpu)); with the X server's $(echo "$title_x" | median) %: $(echo "$title_both" | median) %; the audio thread $(echo "$title_audio" | median) %; RSS $(echo "$title_rss" | median) MiB"
  echo "window press to its answer, title ($label) | $(echo "$title_press" | median) ms | XTest press on play to the fade read back from the X server, $over ($(echo $title_press))"
  echo "window press to its answer, still screen ($label) | $(echo "$code_press" | median) ms | XTest press to the symbol read back from the X server, median of $(echo $code_press | wc -w) ($(echo $code_press))"
  echo "window CPU, still screen ($label) | $(echo "$code_cpu" | median) % | pass-code click-wait over $seconds s, $over ($(echo $code_cpu)); with the X server's $(echo "$code_x" | median) %: $(echo "$code_both" | median) %; the audio thread $(echo "$code_audio" | median) %; RSS $(echo "$code_rss" | median) MiB"
  echo "window CPU, high-score click-wait ($label) | $(echo "$scores_cpu" | median) % | over $seconds s, $over ($(echo $scores_cpu))"
  echo "window CPU, farewell click-wait ($label) | $(echo "$farewell_cpu" | median) % | over $seconds s, $over ($(echo $farewell_cpu))"
  echo "window end after the last click ($label) | $(echo "$exit_ms" | median) ms | the press as the game read it to the process's end (looked for every 2 ms), $over; left in the terminal: ${terminal:-nothing}"
  worst_idle=$(echo "$scores_cpu $farewell_cpu" | tr ' ' '\n' | grep -v '^$' | sort -g | tail -1)
}

# What one round of one build collects, kept per build.
FIELDS="starts title_rss title_cpu title_x title_both title_audio title_press code_press code_cpu code_x code_both code_audio code_rss scores_cpu farewell_cpu exit_ms terminal"
save() { local f; for f in $FIELDS; do printf -v "${1}_$f" '%s' "${!f}"; done; }
restore() { local f v; for f in $FIELDS; do v="${1}_$f"; printf -v "$f" '%s' "${!v:-}"; done; }
clear_fields() { local f; for f in $FIELDS; do printf -v "$f" '%s' ""; done; }

failed=""
check_limit() {
  [ -n "$limit" ] || return 0
  awk -v a="$worst_idle" -v l="$limit" 'BEGIN { exit !(a <= l) }' || failed+=" $1"
}

builds=(new)
[ -n "$old" ] && builds+=(old)
for way in $ways; do
  case $way in
  software) way_label="software" way_args="" way_env=() ;;
  gpu-software) way_label="gpu, SDL software renderer" way_args="--renderer=gpu" way_env=(SDL_RENDER_DRIVER=software) ;;
  gpu-opengl) way_label="gpu, OpenGL" way_args="--renderer=gpu" way_env=(SDL_RENDER_DRIVER=opengl) ;;
  *) echo "window: no way of drawing called $way" >&2; exit 2 ;;
  esac
  for sound in $sounds; do
    if [ "$sound" = silent ]; then
      sound_args=(--no-music --no-effects) sound_env=()
    else
      sound_args=() sound_env=(SDL_AUDIODRIVER=dummy)
    fi
    game_args=(${way_args:+$way_args} "${sound_args[@]}")
    game_env=("${way_env[@]}" "${sound_env[@]}")
    for b in "${builds[@]}"; do clear_fields; save "$b"; done
    loads="" dosbox_title="" dosbox_title_x="" dosbox_title_both="" dosbox_prompt="" dosbox_prompt_x=""
    dosbox_prompt_both="" dosbox_rss="" dosbox_size="" gaps="" dosbox_ok=$have_dosbox
    for i in $(seq "$runs"); do
      loads+=" $(load)"
      for b in "${builds[@]}"; do
        restore "$b"
        bin=$zeltox
        [ "$b" = old ] && bin=$old
        play_session
        quit_session
        save "$b"
      done
      [ -n "$dosbox_ok" ] && dosbox_session "$sound"
    done
    for b in "${builds[@]}"; do
      restore "$b"
      label="$way_label, $sound"
      [ "$b" = old ] && label+=", ZELTOX_OLD"
      report "$label"
      check_limit "$way, $sound"
      printf -v "${b}_title_med" '%s' "$(echo "$title_both" | median)"
      printf -v "${b}_code_med" '%s' "$(echo "$code_both" | median)"
    done
    over="median of $runs, load $(echo "$loads" | range)"
    echo "press timing resolution ($way_label, $sound) | $(echo "$gaps" | tr ' ' '\n' | sort -g | tail -1) ms | the longest time between two reads of the picture from the X server"
    if [ -n "$dosbox_ok" ] && [ -n "$dosbox_title" ]; then
      dt=$(echo "$dosbox_title_both" | median) dp=$(echo "$dosbox_prompt_both" | median)
      what="title.com, no sound device"
      [ "$sound" = music ] && what="note.com, SB16 with its OPL holding a note"
      echo "DOSBox CPU, animated title ($sound) | $(echo "$dosbox_title" | median) % | $what, $dosbox_size window, of one core over $seconds s, $over ($(echo $dosbox_title)); with the X server's $(echo "$dosbox_title_x" | median) %: $dt %; RSS $(echo "$dosbox_rss" | median) MiB"
      echo "DOSBox CPU, DOS prompt ($sound) | $(echo "$dosbox_prompt" | median) % | the still screen$([ "$sound" = music ] && echo ", the note held"), over $seconds s, $over ($(echo $dosbox_prompt)); with the X server's $(echo "$dosbox_prompt_x" | median) %: $dp %"
      for b in "${builds[@]}"; do
        t=${b}_title_med c=${b}_code_med
        tag=""
        [ "$b" = old ] && tag=", ZELTOX_OLD"
        echo "window against DOSBox, title ($way_label, $sound$tag) | $(ratio "${!t}" "$dt") x | the game's and the X server's CPU over DOSBox's and the X server's, same rounds"
        echo "window against DOSBox, still screen ($way_label, $sound$tag) | $(ratio "${!c}" "$dp") x | the pass-code screen over the DOS prompt, with the X server on both sides, same rounds"
      done
    elif [ -z "$have_dosbox" ]; then
      echo "DOSBox CPU | not measured | needs dosbox and nasm"
    fi
  done
done

if [ -n "$failed" ]; then
  echo "window: a click-wait costs more than $limit % of a core ($failed)" >&2
  exit 1
fi
