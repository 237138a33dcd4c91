#!/bin/sh
# Builds the player benchmark in Release (with the tests configured: it makes
# its clips with their clip writer) and runs it; without an X server it runs
# on one of its own (bench/player/own-xserver.sh). Arguments go to the
# benchmark, e.g.:
# bench/run-player.sh --seconds 20 --repeat 5
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j3 --target player_bench
bench="$build/bench/player/player_bench"
if [ -n "${DISPLAY:-}" ]; then
  exec "$bench" --work "$build/bench-work" "$@"
fi
exec "$root/bench/player/own-xserver.sh" "$bench" --work "$build/bench-work" "$@"
