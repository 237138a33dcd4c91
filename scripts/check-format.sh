#!/usr/bin/env bash
# Checks that the C and C++ sources under the given folders are formatted as
# the .clang-format at the top of the tree says; lists what is not and fails.
# usage: scripts/check-format.sh FOLDER...
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$#" -eq 0 ]; then
    echo "usage: $0 FOLDER..." >&2
    exit 2
fi
find "$@" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 |
    sort -z | xargs -0 --no-run-if-empty clang-format --dry-run -Werror
