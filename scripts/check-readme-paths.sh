#!/usr/bin/env bash
# Checks that every path the README's Layout and Walk-through sections name
# exists in the tree, and fails naming the ones that do not.
# A path is a code span (in backticks) made only of path characters that
# contains a "/" (taken from the top of the tree) or is a file name with a
# source extension (found anywhere in the tree). Spans under a build folder
# (build/, build-release/, ...) name what a build makes and are left out.
# usage: scripts/check-readme-paths.sh [README]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
readme=$(realpath "${1:-$root/README.md}")
cd "$root"
shown=${readme#"$root"/}
sections=(Layout Walk-through)
# shellcheck disable=SC2016 # backticks to match, not a command
code_span='`[^`]*`'

# The lines of one section: from its heading to the next heading of the same
# or a higher level.
section_lines() {
  awk -v name="$1" '
    /^#+ / {
      level = index($0, " ") - 1
      if (inside && level <= inside_level) inside = 0
      if (substr($0, level + 2) == name) { inside = 1; inside_level = level; found = 1 }
      next
    }
    inside { print }
    END { exit found ? 0 : 1 }' "$readme"
}

paths=()
for name in "${sections[@]}"; do
  if ! lines=$(section_lines "$name"); then
    echo "$shown: no section \"$name\"" >&2
    exit 1
  fi
  while IFS= read -r span; do
    span=${span#\`}
    span=${span%\`}
    [[ $span =~ ^[A-Za-z0-9_.][A-Za-z0-9_./+-]*$ ]] || continue
    [[ $span == */* || $span =~ \.(c|cpp|h|cmake|sh|txt|html|md|supp)$ ]] || continue
    [[ $span =~ ^build[^/]*/ ]] && continue
    paths+=("$span")
  done < <(grep -o "$code_span" <<<"$lines" || true)
done

missing=()
for path in "${paths[@]}"; do
  if [[ $path == */* ]]; then
    [ -e "$path" ] || missing+=("$path")
  elif [ -z "$(find . -path './build*' -prune -o -path ./.git -prune -o -name "$path" -print -quit)" ]; then
    missing+=("$path")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "$shown names paths that do not exist (sections: ${sections[*]}):" >&2
  printf '  %s\n' "${missing[@]}" | sort -u >&2
  exit 1
fi
echo "$shown: the $(printf '%s\n' "${paths[@]}" | sort -u | wc -l) paths named in ${sections[*]} exist."
