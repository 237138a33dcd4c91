#!/usr/bin/env bash
# Runs one test program with a fresh HOME, the C.UTF-8 locale and, with
# --xvfb STATE, the X display that xvfb-start.sh wrote into STATE.
set -u
state=
while [ $# -gt 0 ]; do
  case "$1" in
    --xvfb) state=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done

home=$(mktemp -d "${TMPDIR:-/tmp}/morvik-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME=$home
export LC_ALL=C.UTF-8
export XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset LANG LANGUAGE

if [ -n "$state" ]; then
  if [ ! -s "$state" ]; then
    echo "run-test: no X server (missing $state)" >&2
    exit 1
  fi
  DISPLAY=$(sed -n 1p "$state")
  export DISPLAY
  export QT_QPA_PLATFORM=xcb
else
  unset DISPLAY
  export QT_QPA_PLATFORM=offscreen
fi

"$@"
