#!/usr/bin/env bash
# Coverage-guided fuzzing of every loader with clang's libFuzzer, under
# ASan and UBSan. Builds build/fuzz, seeds each target's corpus from the
# forge's data set and the hand-made files in tests/fuzz/corpus, runs each
# target for FUZZ_SECONDS (default 60), FUZZ_JOBS at a time (default 3),
# and prints a table of executions per second, coverage and findings.
#
#   scripts/fuzz.sh [TARGET...]        (make fuzz FUZZ_SECONDS=600)
#
# New inputs collect in build/fuzz/corpus/TARGET; a finding is written to
# build/fuzz/findings/ and the script exits 1. Add a finding to
# tests/fuzz/corpus/TARGET once it is fixed, so make test keeps it fixed.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-3}
build=$here/build/fuzz

# clang and its libFuzzer runtime (a separate package on Debian).
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/t.cpp"
links() { clang++ -fsanitize=fuzzer,address "$probe/t.cpp" -o "$probe/t" >/dev/null 2>&1; }
if ! command -v clang++ >/dev/null || ! links; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang
  if ! links; then
    major=$(clang++ -dumpversion | cut -d. -f1)
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "libclang-rt-$major-dev"
  fi
  links || { echo "fuzz: clang cannot link libFuzzer" >&2; exit 2; }
fi

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELTOX_FUZZ=ON -DZELTOX_TESTS=OFF -DZELTOX_SDL=OFF >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
cmake -DFORGE="$build/zeltox-forge" -DLEVELS="$build/zeltox-levels" -DOUT="$build/seeds" -P "$here/tests/fuzz/seed_corpora.cmake" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/tests/fuzz/fuzz_*; do targets+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi

mkdir -p "$build/findings" "$build/logs"
run_one() {
  local t=$1 dict=()
  mkdir -p "$build/corpus/$t"
  [ -f "$here/tests/fuzz/dict/$t.dict" ] && dict=(-dict="$here/tests/fuzz/dict/$t.dict")
  # Exit status 0 or not, the log tells; a finding leaves its artifact.
  "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=2048 "${dict[@]}" -artifact_prefix="$build/findings/$t-" \
    "$build/corpus/$t" "$here/tests/fuzz/corpus/$t" "$build/seeds/$t" >"$build/logs/$t.txt" 2>&1 || true
}
export -f run_one
export build here seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

machine="$(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "fuzzing, $seconds s per target, on $machine"
printf '%-10s %12s %10s %8s %8s %7s %9s\n' target executions exec/s cov ft corpus findings
found=0
for t in "${targets[@]}"; do
  log=$build/logs/$t.txt
  units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(find "$build/corpus/$t" -type f | wc -l)
  n=$(find "$build/findings" -name "$t-*" -type f | wc -l)
  grep -qE '^==[0-9]+==ERROR|runtime error|deadly signal|Timeout|out-of-memory' "$log" && [ "$n" -eq 0 ] && n=1
  found=$((found + n))
  printf '%-10s %12s %10s %8s %8s %7s %9s\n' "$t" "${units:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$corpus" "$n"
done
[ "$found" -eq 0 ] || { echo "fuzz: $found finding(s); see $build/logs and $build/findings" >&2; exit 1; }
