#!/bin/sh
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for a while on its kept
# corpus, two at a time. New inputs go to a scratch folder, not into the repository: to keep
# them, merge them into fuzz/corpus/<target> (see docs/development.md). An input that makes a
# target fail is kept in build-fuzz/artifacts/.
#
#   scripts/run-fuzz.sh [SECONDS]     (default 60 each)
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "run-fuzz: clang++ is not installed; no fuzzing"
  exit 0
fi
targets="link_fuzz settings_fuzz port_map_fuzz lut_files_fuzz session_reader_fuzz png_fuzz
  telemetry_fuzz signalk_fuzz telnet_fuzz history_fuzz"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DUHM_FUZZ=ON \
  -DUHM_SANITIZE=ON -DUHM_BUILD_TESTS=OFF -DUHM_BUILD_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build build-fuzz -j2 --target $targets
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run() {
  target=$1
  corpus=fuzz/corpus/${target%_fuzz}
  mkdir -p "$scratch/$target"
  seeds=""
  [ -d "$corpus" ] && seeds=$corpus
  [ "$target" = session_reader_fuzz ] && seeds="$seeds tests/data"
  # An input that fails is written into the build folder, never the tree's root.
  mkdir -p build-fuzz/artifacts
  # shellcheck disable=SC2086
  if build-fuzz/bin/$target -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/$target-" \
    "$scratch/$target" $seeds >"$scratch/$target.log" 2>&1; then
    echo "run-fuzz: $target: $(grep -o 'number_of_executed_units: *[0-9]*' "$scratch/$target.log" |
      tr -s ' ') inputs, no fault"
  else
    echo "run-fuzz: $target FAILED (its input in build-fuzz/artifacts/):"
    tail -n 40 "$scratch/$target.log"
    return 1
  fi
}

status=0
set -- $targets
while [ $# -gt 0 ]; do
  first=$1
  shift
  if [ $# -gt 0 ]; then
    second=$1
    shift
    run "$first" &
    a=$!
    run "$second" || status=1
    wait $a || status=1
  else
    run "$first" || status=1
  fi
done
exit $status
