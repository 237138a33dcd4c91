#!/bin/sh
# Builds the project in Release and runs the benchmarks: the conversion
# benchmark (the component beside the reference loop, and a long queue), the
# adding benchmark (a folder of 500 files through the main window, offscreen)
# and the start-up benchmark (on an X server of its own).
# Arguments go to the conversion benchmark, e.g.:
#   bench/run.sh --clips 2 --seconds 3 --threads 1,2 --queue 50
# ADD_FILES sets the adding benchmark's number of files (0: not run).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j3 --target convert_bench add_bench startup_bench morvik
status=0
"$build/bench/convert/convert_bench" --work "$build/bench-work" "$@" || status=$?
if [ "${ADD_FILES:-500}" -gt 0 ]; then
  "$build/bench/adding/add_bench" --work "$build/bench-work" --files "${ADD_FILES:-500}" ||
    status=$?
fi
startup="$build/bench/startup/startup_bench --program $build/app/morvik"
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" $startup || status=$?
elif [ -n "${DISPLAY:-}" ]; then
  $startup || status=$?
else
  echo "Start-up: no X server (install xvfb)"
  status=1
fi
exit $status
