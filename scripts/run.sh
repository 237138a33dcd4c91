#!/usr/bin/env bash
# Installs what the project needs, builds it and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build --target morvik
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display to show the window on." >&2
  echo "On a machine without one, start the program on a virtual X server:" >&2
  echo "    xvfb-run -a scripts/run.sh" >&2
  exit 1
fi
exec build/app/morvik "$@"
