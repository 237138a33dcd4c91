#!/bin/sh
# Builds the project in Release and runs the conversion benchmark.
# Arguments go to the benchmark, e.g.: bench/run.sh --clips 2 --seconds 3 --threads 1,2
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j3 --target convert_bench
exec "$build/bench/convert/convert_bench" --work "$build/bench-work" "$@"
