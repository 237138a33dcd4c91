#!/bin/sh
# Runs a command on an X server of its own:
#   bench/player/own-xserver.sh <command> [arguments...]
# Xvfb picks a free display itself and writes its number, as a whole line,
# once it accepts connections. It must not reset when its last client
# leaves: during a reset it refuses the next client ("Couldn't open X11
# display"), and the player benchmark opens and closes its display once per
# run.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/own-xserver.XXXXXX")
xpid=
cleanup() {
  if [ -n "$xpid" ]; then
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
: > "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
  3>"$dir/display" >"$dir/log" 2>&1 </dev/null &
xpid=$!
waited=0
until [ "$(wc -l < "$dir/display")" -ge 1 ]; do
  if ! kill -0 "$xpid" 2>/dev/null; then
    echo "own-xserver: Xvfb did not start" >&2
    cat "$dir/log" >&2
    exit 1
  fi
  waited=$((waited + 1))
  if [ "$waited" -gt 1200 ]; then
    echo "own-xserver: Xvfb gave no display within 60 s" >&2
    exit 1
  fi
  sleep 0.05
done
display=$(tr -dc '0-9' < "$dir/display")
rc=0
DISPLAY=:$display "$@" || rc=$?
exit $rc
