#!/usr/bin/env bash
# The windowed game's figures under its own Xvfb: with the renderer the game
# chooses (OpenGL when it has a GPU behind it, else SDL's software renderer
# on a plain framebuffer, which is what Xvfb gets), with SDL's software
# renderer forced (SDL_RENDER_DRIVER=software, its framebuffer then still
# going through OpenGL) and with OpenGL forced (on Mesa's CPU rasteriser
# under Xvfb): start-up to the first title frame
# (exec until the window shows a picture that is not black, polled with
# ImageMagick's import every few ms, so within about 20 ms), and the CPU
# share (% of one core, from utime + stime) and RSS of the animated title
# and of the high-score screen's click-wait, a still screen.
#
#   bench/window.sh [ZELTOX_BIN] [FORGE_BIN] [SECONDS]
#
# Prints lines "figure | value | detail". Needs Xvfb, xdotool and
# ImageMagick (Debian packages xvfb, xdotool, imagemagick).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
zeltox=$(realpath "${1:-$here/build/release/zeltox}")
forge=$(realpath "${2:-$here/build/release/zeltox-forge}")
seconds=${3:-10}

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "window: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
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
"$forge" "$work/data" >/dev/null

ticks_per_s=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
rss_mib() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$game_pid/status"; }
cpu_share() {
  local a b
  a=$(cpu_ticks)
  sleep "$seconds"
  b=$(cpu_ticks)
  awk -v d=$((b - a)) -v t="$ticks_per_s" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / (t * s) }'
}
window_id() { xdotool search --name '^Zeltox$' 2>/dev/null | head -1 || true; }
click_screen() {  # screen pixel (x, y) of the 320x200 picture in the 960x720 window
  xdotool mousemove --window "$(window_id)" $(($1 * 3 + 1)) $(($2 * 18 / 5 + 1)) click 1
}
now_ms() { date +%s%3N; }

measure() {  # label, then the game's environment
  local label=$1 start win shown=""
  shift
  rm -rf "$work/user"
  start=$(now_ms)
  (cd "$work" && exec env "$@" "$zeltox" --data "$work/data" --user-dir "$work/user" >"$work/stdout.txt" \
    2>"$work/stderr.txt") &
  game_pid=$!
  for _ in $(seq 1000); do
    win=$(window_id)
    if [ -n "$win" ]; then
      mean=$(import -window "$win" -format '%[fx:mean]' info: 2>/dev/null || echo 0)
      if awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }'; then shown=$(($(now_ms) - start)); break; fi
    fi
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.005
  done
  [ -n "$shown" ] || { echo "window: no title frame ($label)" >&2; cat "$work/stderr.txt" >&2; exit 2; }
  echo "start-up to the first title frame, window ($label) | $shown ms | exec until the window shows the picture"
  sleep 2
  echo "window CPU, animated title ($label) | $(cpu_share) % | of one core over $seconds s; RSS $(rss_mib) MiB"
  click_screen 260 175  # quit: to the high-score table
  sleep 2
  echo "window CPU, still screen ($label) | $(cpu_share) % | high-score click-wait over $seconds s; RSS $(rss_mib) MiB"
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}

measure "the game's choice" ZELTOX_BENCH=1
measure "SDL software renderer" SDL_RENDER_DRIVER=software
measure "OpenGL renderer" SDL_RENDER_DRIVER=opengl
