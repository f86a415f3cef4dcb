#!/usr/bin/env bash
# Shots of the real game on the forged data set: the showcase walk of
# zeltox-forge played by the headless runner, one PNG for every moment it
# stops at (title, pass code, task, play, each result class, the reveal of a
# full, a partial and an empty code, both bonus games, the tally, a box, the
# high-score table, the farewell).
#
#   tools/shots.sh OUTDIR [BUILD_DIR]     BUILD_DIR defaults to build/release
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: tools/shots.sh OUTDIR [BUILD_DIR]" >&2
  exit 2
fi
out=$1
build=${2:-build/release}
for tool in zeltox-forge zeltox-headless; do
  if [ ! -x "$build/$tool" ]; then
    echo "tools/shots.sh: $build/$tool is missing; build first (make build)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
"$build/zeltox-forge" --showcase "$work" >/dev/null
"$build/zeltox-headless" --dir "$work" --script "$work/showcase.script" --shots "$out"
echo "tools/shots.sh: shots in $out"
