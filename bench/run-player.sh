#!/bin/sh
# Builds the project in Release and runs the player benchmark; without an X
# server it starts Xvfb for the run. Arguments go to the benchmark, e.g.:
# bench/run-player.sh --seconds 20 --repeat 5
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j3 --target player_bench
bench="$build/bench/player/player_bench"
if [ -n "${DISPLAY:-}" ]; then
  exec "$bench" --work "$build/bench-work" "$@"
fi
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 </dev/null &
xpid=$!
trap 'kill $xpid 2>/dev/null; rm -f "$fdfile"' EXIT
for _ in $(seq 1 200); do
  [ -s "$fdfile" ] && break
  sleep 0.05
done
DISPLAY=:$(tr -dc '0-9' < "$fdfile") "$bench" --work "$build/bench-work" "$@"
