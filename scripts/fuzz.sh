#!/usr/bin/env bash
# Builds a fuzz target with clang and the sanitizers, and fuzzes it seeded
# with the generated clips: "prober" (the prober's path on one file) or
# "convert" (one file converted through an entry of each container family).
# usage: scripts/fuzz.sh prober|convert [SECONDS] [more libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/fuzz.sh prober|convert [SECONDS] [more libFuzzer options...]"
target=${1:-}
case "$target" in
  prober) timeout=20 ;;
  # Eight conversions of one input, each stopped after a second.
  convert) timeout=60 ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
shift
seconds=${1:-600}
shift || true
build=build-fuzz

if ! command -v clang++ >/dev/null; then
  echo "fuzz: needs clang and libclang-rt-14-dev (apt-get install clang libclang-rt-14-dev)" >&2
  exit 1
fi
# Runs started side by side from one clone (prober and convert) configure,
# build and make the clips one after the other: they share the build and
# its clips.
mkdir -p "$build"
{
  flock 9
  cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DMORVIK_SANITIZE=ON -DMORVIK_FUZZ=ON
  cmake --build "$build" --target "${target}_fuzzer" generate_clips
  "$build"/tests/fixtures/generate_clips "$build"/fixtures/media
} 9>"$build/fuzz-setup.lock"
work="$build/fuzz/$target"
mkdir -p "$work"/corpus "$work"/crashes

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Inputs found by earlier runs, kept in the tree, are seeds too.
kept=()
if [ -d tests/fuzz/kept/"$target" ]; then
  kept=(tests/fuzz/kept/"$target")
fi
exec "$build/tests/fuzz/${target}_fuzzer" -max_total_time="$seconds" -max_len=65536 \
  -timeout="$timeout" -artifact_prefix="$work"/crashes/ "$@" "$work"/corpus "$build"/fixtures/media \
  "${kept[@]}"
