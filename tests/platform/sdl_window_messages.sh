#!/usr/bin/env bash
# What the window says under a bare Xvfb when something is missing: no
# sound device (one line, none of the sound libraries' own complaints),
# and no data set at all with standard error going nowhere a player sees
# (a message box besides the line). Exits 77 (skipped) without Xvfb or
# xdotool.
#   sdl_window_messages.sh GAME DATA_DIR
set -uo pipefail
game=$1 data=$2
work=$(mktemp -d /tmp/zeltox-messages.XXXXXX)

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_messages: $tool is missing" >&2; exit 77; }
done
source "$(dirname "$0")/../support/own_xvfb.sh"
cleanup() {
  own_xvfb_cleanup
  rm -rf "$work"
}
trap cleanup EXIT
faults=0
fault() { echo "window_messages: $*" >&2; faults=$((faults + 1)); }

own_xvfb
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# A session bus and sound servers nobody runs, so the outcome does not
# depend on the machine's desktop; the sanitizers' leak report would only
# list the system libraries' allocations kept to the end.
run_env=(env -i PATH=/usr/bin:/bin HOME="$work/home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$work/run"
  PULSE_SERVER=unix:"$work/run/no-pulse" PIPEWIRE_REMOTE="$work/run/no-pipewire" ASAN_OPTIONS=detect_leaks=0)
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"

echo "== no sound device"
if ls /dev/snd/pcmC*p >/dev/null 2>&1; then
  echo "window_messages: this machine has a sound card; the no-device case is not checked"
else
  "${run_env[@]}" "$game" --data "$data" --user-dir "$work/user" >"$work/sound.out" 2>"$work/sound.err" &
  game_pid=$!
  win=$(own_window)
  [ -n "$win" ] || fault "no window with the data set: $(cat "$work/sound.err")"
  sleep 0.5
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
  said=$(cat "$work/sound.err")
  [ "$said" = "zeltox: no sound device: playing without sound" ] ||
    fault "without a sound device standard error should hold one line, not: $said"
fi

echo "== no data set, standard error not a terminal"
"${run_env[@]}" ZELTOX_DATA="$work/none" "$game" >"$work/nodata.out" 2>"$work/nodata.err" &
game_pid=$!
box=$(own_window)
[ -n "$box" ] || fault "no message box: $(cat "$work/nodata.err")"
# Return on the box's button, again until it has taken it: a box just
# mapped may not listen yet.
status=124
for _ in $(seq 50); do
  [ -n "$box" ] && xdotool key --window "$box" Return 2>/dev/null
  sleep 0.2
  kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid"; status=$?; break; }
done
game_pid=""
[ "$status" -eq 1 ] || fault "after the box the game should end with status 1, not $status"
[ "$(wc -l <"$work/nodata.err")" -eq 1 ] && grep -q '^zeltox: no data set found' "$work/nodata.err" ||
  fault "no data set: standard error should hold the one line, not: $(cat "$work/nodata.err")"

[ "$faults" -eq 0 ] || exit 1
echo "window_messages: every message as expected"
