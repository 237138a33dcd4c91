#!/usr/bin/env bash
# Runs CI's test stages (.ci/run test asan-test fuzz-test tsan-test) on a
# machine kept busy: stress-ng keeps one CPU worker per core running at the
# lowest priority (nice 19) for as long as the tests run, as other work loads
# a shared CI machine. The builds are made (or brought up to date) first,
# without the load. Passes when every round passes.
# usage: scripts/test-under-load.sh [ROUNDS]   (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
if ! [[ "$rounds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/test-under-load.sh [ROUNDS]" >&2
  exit 2
fi

scripts/install-deps.sh stress-ng
.ci/run build asan-build fuzz-build tsan-build

# The load runs in a session of its own; it ends with this script.
load_pid=
stop_load() {
  if [ -n "$load_pid" ]; then
    kill -TERM -- "-$load_pid" 2>/dev/null || true
    wait "$load_pid" 2>/dev/null || true
    load_pid=
  fi
}
trap stop_load EXIT
cores=$(nproc)
setsid nice -n 19 stress-ng --cpu "$cores" --timeout 6h --quiet >/dev/null 2>&1 &
load_pid=$!
sleep 5

start=$EPOCHREALTIME
for round in $(seq 1 "$rounds"); do
  if ! kill -0 "$load_pid" 2>/dev/null; then
    echo "test-under-load: the load (stress-ng) is gone" >&2
    exit 1
  fi
  echo "=== round $round of $rounds, $cores CPU workers at nice 19; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
  if ! .ci/run test asan-test fuzz-test tsan-test; then
    echo "test-under-load: round $round of $rounds failed" >&2
    exit 1
  fi
  echo "=== round $round of $rounds passed; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
done
stop_load
awk -v s="$start" -v e="$EPOCHREALTIME" -v n="$rounds" \
  'BEGIN { printf "test-under-load: %d rounds passed under load in %.1f minutes\n", n, (e - s) / 60 }'
