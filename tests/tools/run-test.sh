#!/usr/bin/env bash
# Runs one test program with a fresh HOME, the C.UTF-8 locale and, with
# --xvfb, an X server of its own (tests that read the screen must not see
# another test's windows), its screen 1280x1024 unless --screen WxH says.
set -u
xvfb=0
screen=1280x1024
while [ $# -gt 0 ]; do
  case "$1" in
    --xvfb) xvfb=1; shift ;;
    --screen) screen=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done

home=$(mktemp -d "${TMPDIR:-/tmp}/morvik-home.XXXXXX")
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
export HOME=$home
export LC_ALL=C.UTF-8
export XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset LANG LANGUAGE

if [ "$xvfb" = 1 ]; then
  fdfile=$home/xvfb.display
  : > "$fdfile"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
    3>"$fdfile" >"$home/xvfb.log" 2>&1 </dev/null &
  xpid=$!
  for _ in $(seq 1 200); do
    [ "$(wc -l < "$fdfile")" -ge 1 ] && break
    if ! kill -0 "$xpid" 2>/dev/null; then
      echo "run-test: Xvfb did not start" >&2; cat "$home/xvfb.log" >&2; exit 1
    fi
    sleep 0.05
  done
  num=$(tr -dc '0-9' < "$fdfile")
  if [ -z "$num" ]; then echo "run-test: Xvfb gave no display" >&2; exit 1; fi
  export DISPLAY=:$num
  # Tests that time what they show can tell when the server was held back.
  export MORVIK_XSERVER_PID=$xpid
  export QT_QPA_PLATFORM=xcb
else
  unset DISPLAY
  export QT_QPA_PLATFORM=offscreen
fi

"$@"
rc=$?
exit $rc
