#!/usr/bin/env bash
# Starts an Xvfb server on a free display; writes ":N" and its pid to STATE.
set -eu
state=$1
mkdir -p "$(dirname "$state")"
rm -f "$state"
fdfile=$(mktemp)
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
  3>"$fdfile" >"$state.log" 2>&1 < /dev/null &
pid=$!
for _ in $(seq 1 100); do
  if [ -s "$fdfile" ]; then break; fi
  if ! kill -0 "$pid" 2>/dev/null; then echo "Xvfb exited" >&2; cat "$state.log" >&2; exit 1; fi
  sleep 0.1
done
num=$(tr -dc '0-9' < "$fdfile")
rm -f "$fdfile"
if [ -z "$num" ]; then kill "$pid" 2>/dev/null; echo "Xvfb gave no display" >&2; exit 1; fi
printf ':%s\n%s\n' "$num" "$pid" > "$state"
echo "Xvfb on :$num (pid $pid)"
