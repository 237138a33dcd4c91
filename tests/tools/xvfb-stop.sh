#!/usr/bin/env bash
# Stops the Xvfb server that xvfb-start.sh recorded in STATE.
set -u
state=$1
[ -s "$state" ] || exit 0
pid=$(sed -n 2p "$state")
[ -n "$pid" ] && kill "$pid" 2>/dev/null
rm -f "$state"
exit 0
