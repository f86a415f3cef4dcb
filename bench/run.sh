#!/usr/bin/env bash
# make bench: every benchmark, printed as one table with the machine it ran
# on. Builds the release tree (build/release), forges a data set, runs the
# headless figures (bench/bench.cpp), the sound stand-ins' (bench/sound),
# the solver's (bench/solver) and the window's (bench/window.sh,
# under its own Xvfb, beside DOSBox running bench/dosbox, silent and with
# sound; xvfb, xdotool, dosbox, nasm and the X libraries bench/xpress is
# built with are installed when missing). Nothing here is a test: the
# figures are printed, not judged.
#
#   bench/run.sh                 (make bench; BENCH_SECONDS per CPU figure, default 10)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build/release
jobs=${JOBS:-3}
seconds=${BENCH_SECONDS:-10}

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target zeltox zeltox-headless zeltox-forge zeltox-bench zeltox-bench-sound zeltox-bench-solver >/dev/null

missing=()
for p in xvfb xdotool dosbox nasm libx11-dev libxtst-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get -o DPkg::Lock::Timeout=300 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"
fi

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$build/zeltox-forge" "$data" >/dev/null

rows=$(mktemp)
{
  "$build/bench/zeltox-bench" game --headless "$build/zeltox-headless" --data "$data" --runs 5
  "$build/bench/zeltox-bench" startup --headless "$build/zeltox-headless" --data "$data" --runs 9
  "$here/bench/window.sh" "$build/zeltox" "$build/zeltox-forge" "$seconds"
  # The sound stand-ins' own benchmark: one factor per piece and per effect.
  # One factor per piece and OPL core (the default first), one per effect.
  "$build/zeltox-bench-sound" 60 | awk '
    /^music ZELO/ {
      c = $3; if (!(c in m)) order[++cores] = c
      m[c] = m[c] (m[c] == "" ? "" : ", ") $NF
      if (!(c in mn) || $NF < mn[c]) mn[c] = $NF; if ($NF > mx[c]) mx[c] = $NF
    }
    /^effect S/ { e = e sep2 $NF; sep2 = ", "; if (!en || $NF < en) en = $NF; if ($NF > ex) ex = $NF }
    END {
      for (i = 1; i <= cores; ++i) {
        c = order[i]
        printf "sequencer + OPL2 (%s%s) real-time factor | %s..%s x | the 4 pieces (%s), with the mixer, 60 s each\n", c, i == 1 ? ", the default" : "", mn[c], mx[c], m[c]
      }
      printf "VOC mixer real-time factor | %s..%s x | the 3 effects (%s), decoded, resampled and mixed\n", en, ex, e
    }'
  # The level solver's own benchmark, each solve held to 1 s and 1 GiB.
  "$build/zeltox-bench-solver" 1 1024 | sed -n 's/^deepest shortest solution within \(.*\): \([0-9]*\) pushes; up to \([0-9]*\) pushes tried per second$/solver pushes searched per second | \3 | best of its scrambles; deepest shortest solution \2 pushes within \1/p'
} >"$rows"

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
echo "Zeltox benchmarks, $(date -u +%Y-%m-%dT%H:%MZ), on $(nproc) x $cpu, $(uname -sr)"
awk -F' [|] ' '
  { f[NR] = $1; v[NR] = $2; d[NR] = $3; if (length($1) > w1) w1 = length($1); if (length($2) > w2) w2 = length($2) }
  END { for (i = 1; i <= NR; ++i) printf "  %-*s  %*s  %s\n", w1, f[i], w2, v[i], d[i] }' "$rows"
rm -f "$rows"
