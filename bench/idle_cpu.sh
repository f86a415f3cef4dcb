#!/usr/bin/env bash
# Idle CPU of the windowed game: starts zeltox under its own Xvfb on a
# forged data set, clicks the title's quit button and measures the
# high-score screen's click-wait (a still screen), then the farewell
# picture's. Reports % of one core from the process's utime + stime.
#
#   bench/idle_cpu.sh [ZELTOX_BIN] [FORGE_BIN] [SECONDS]
#
# Needs Xvfb and xdotool (Debian packages xvfb, xdotool). Exits 1 when a
# click-wait costs more than LIMIT percent of a core (default 1.0).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
zeltox=${1:-$here/build/release/zeltox}
forge=${2:-$here/build/release/zeltox-forge}
seconds=${3:-20}
limit=${LIMIT:-1.0}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is missing" >&2; exit 2; }
done
[ -x "$zeltox" ] || { echo "idle_cpu: no game binary at $zeltox" >&2; exit 2; }
zeltox=$(realpath "$zeltox")
[ -x "$forge" ] && forge=$(realpath "$forge")

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

if [ -x "$forge" ]; then
  "$forge" "$work" >/dev/null
else
  echo "idle_cpu: no forge at $forge; running without data files" >&2
fi

ticks_per_s=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }

# % of one core over $seconds.
measure() {
  local a b
  a=$(cpu_ticks)
  sleep "$seconds"
  b=$(cpu_ticks)
  awk -v d=$((b - a)) -v t="$ticks_per_s" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / (t * s) }'
}

# Click at screen pixel (x, y) of the 320x200 picture in the 960x720
# window, where it fills the window exactly.
click_screen() {
  local win
  win=$(xdotool search --name '^Zeltox$' | head -1)
  xdotool mousemove --window "$win" $(($1 * 3 + 1)) $(($2 * 18 / 5 + 1)) click 1
}

(cd "$work" && exec "$zeltox" --data "$work" --user-dir "$work/user" >"$work/stdout.txt" 2>"$work/stderr.txt") &
game_pid=$!
for _ in $(seq 100); do xdotool search --name '^Zeltox$' >/dev/null 2>&1 && break; sleep 0.1; done
sleep 3

kill -0 "$game_pid" 2>/dev/null || { echo "idle_cpu: the game ended at once:" >&2; cat "$work/stderr.txt" "$work/stdout.txt" >&2; exit 2; }
title=$(measure)
echo "title screen (animated, for reference): $title % of a core"

click_screen 260 175  # quit button
sleep 3
scores=$(measure)
echo "high-score screen click-wait: $scores % of a core"

click_screen 210 179  # the high-score screen's leave button
sleep 3
farewell=$(measure)
echo "farewell picture click-wait: $farewell % of a core"

click_screen 160 100
for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "idle_cpu: the game did not end after the last click" >&2
else
  wait "$game_pid" || true
  game_pid=""
  echo "left in the terminal: $(head -1 "$work/stdout.txt")"
fi

awk -v a="$scores" -v b="$farewell" -v l="$limit" 'BEGIN { exit !(a <= l && b <= l) }' || {
  echo "idle_cpu: a click-wait costs more than $limit % of a core" >&2
  exit 1
}
