#!/usr/bin/env bash
# Builds the prober's fuzz target with clang and the sanitizers, and fuzzes it
# seeded with the generated clips.
# usage: scripts/fuzz.sh [SECONDS] [more libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
build=build-fuzz

if ! command -v clang++ >/dev/null; then
  echo "fuzz: needs clang and libclang-rt-14-dev (apt-get install clang libclang-rt-14-dev)" >&2
  exit 1
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMORVIK_SANITIZE=ON -DMORVIK_FUZZ=ON
cmake --build "$build" --target prober_fuzzer generate_clips
"$build"/tests/fixtures/generate_clips "$build"/fixtures/media
mkdir -p "$build"/fuzz/corpus "$build"/fuzz/crashes

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$build"/tests/fuzz/prober_fuzzer -max_total_time="$seconds" -max_len=65536 -timeout=20 \
  -artifact_prefix="$build"/fuzz/crashes/ "$@" "$build"/fuzz/corpus "$build"/fixtures/media
