#!/usr/bin/env bash
# Checks that every path the README's Layout and Walk-through sections name
# exists in the tree, and that every name the walk-through pairs with a path
# occurs in it; fails naming what does not.
# A path is a code span (in backticks) made only of path characters that
# contains a "/" (taken from the top of the tree) or is a file name with a
# source extension (found anywhere in the tree). Spans under a build folder
# (build/, build-release/, ...) name what a build makes and are left out.
# A name is a code span that is an identifier, qualified or not
# (`TForm1::btnStartClick`, `DURUR.Start`). In each numbered step of the
# walk-through, read in order (here a path is one with a "/"):
# - a name belongs to the last path before it in the step, outside
#   parentheses (`path` `Open` -> `Read`: both in path);
# - names in parentheses belong to the first path in the same parentheses
#   (`Read` (`Seek`, `other/path.cpp`): Seek in other/path.cpp), or to the
#   path before them when the parentheses hold none; a path in parentheses
#   does not change the path the names after the parentheses belong to;
# - a name before the step's first path belongs to no path.
# A name belongs to its path when it occurs there as a whole word (in the
# file, or in a file under the folder).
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
# or a higher level; with "numbered", each after its line number and a tab.
section_lines() {
  awk -v name="$1" -v numbered="${2:-}" '
    /^#+ / {
      level = index($0, " ") - 1
      if (inside && level <= inside_level) inside = 0
      if (substr($0, level + 2) == name) { inside = 1; inside_level = level; found = 1 }
      next
    }
    inside { print (numbered ? NR "\t" : "") $0 }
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

# The walk-through's names with their paths, one "line<TAB>path<TAB>name" a
# line (the line where the step begins), by the rule at the top. A step is a
# numbered line and the indented lines under it.
paired_names() {
  section_lines Walk-through numbered | awk -F '\t' '
    function is_path(span) {
      return span ~ /^[A-Za-z0-9_.][A-Za-z0-9_.\/+-]*$/ && index(span, "/") &&
             span !~ /^build[^\/]*\//
    }
    function is_name(span) {
      return span ~ /^[A-Za-z_][A-Za-z0-9_]*((::|\.)[A-Za-z_][A-Za-z0-9_]*)*$/ &&
             span !~ /\.(c|cpp|h|cmake|sh|txt|html|md|supp)$/
    }
    function pair(path, name) {
      if (path != "") printf "%d\t%s\t%s\n", step_line, path, name
    }
    function close_parentheses(   i) {
      for (i = 1; i <= inner_count; ++i) pair(inner_path != "" ? inner_path : current, inner_names[i])
      inner_count = 0
      inner_path = ""
    }
    function read_step(text,   i, c, span, length_to_end) {
      current = ""; depth = 0; inner_count = 0; inner_path = ""
      for (i = 1; i <= length(text); ++i) {
        c = substr(text, i, 1)
        if (c == "`") {
          length_to_end = index(substr(text, i + 1), "`")
          if (!length_to_end) break
          span = substr(text, i + 1, length_to_end - 1)
          i += length_to_end
          if (is_path(span)) {
            if (depth == 0) current = span
            else if (inner_path == "") inner_path = span
          } else if (is_name(span)) {
            if (depth == 0) pair(current, span)
            else inner_names[++inner_count] = span
          }
        } else if (c == "(") {
          ++depth
        } else if (c == ")" && depth > 0 && --depth == 0) {
          close_parentheses()
        }
      }
      close_parentheses()
      step = ""
    }
    $2 ~ /^[0-9]+\. / { if (step != "") read_step(step); step = $2; step_line = $1; next }
    $2 ~ /^[ \t]+[^ \t]/ && step != "" { step = step " " $2; next }
    step != "" { read_step(step) }
    END { if (step != "") read_step(step) }'
}

# Reads the pairs; prints "line N: `name` does not occur in path" for each
# name that does not occur in its path as a whole word, and last the number
# of pairs read. A path that does not exist is left to the check above. Each
# file is read once.
check_pairs() {
  awk -F '\t' '
    # The text of a file, or of every file under a folder; exists[path] says
    # whether there was one.
    function contents(path,   list, file, line, text, read) {
      if (path in text_of) return text_of[path]
      text = ""
      if (path ~ /\/$/) {
        list = "find " path " -type f 2>/dev/null"
        while ((list | getline file) > 0) { text = text contents(file); exists[path] = 1 }
        close(list)
      } else {
        while ((read = (getline line < path)) > 0) text = text line "\n"
        exists[path] = read == 0
        close(path)
      }
      text_of[path] = text
      return text
    }
    function occurs(text, name,   from, at, before, after) {
      for (from = 1; (at = index(substr(text, from), name)) > 0; from = at + 1) {
        at += from - 1
        before = at > 1 ? substr(text, at - 1, 1) : ""
        after = substr(text, at + length(name), 1)
        if (before !~ /[A-Za-z0-9_]/ && after !~ /[A-Za-z0-9_]/) return 1
      }
      return 0
    }
    {
      text = contents($2)
      if (!exists[$2]) next
      ++pairs
      if (!occurs(text, $3)) printf "line %d: `%s` does not occur in %s\n", $1, $3, $2
    }
    END { print pairs + 0 }'
}

report=$(paired_names | check_pairs)
mapfile -t unpaired <<<"$report"
pairs=${unpaired[-1]}
unset 'unpaired[-1]'

if [ "${#missing[@]}" -gt 0 ]; then
  echo "$shown names paths that do not exist (sections: ${sections[*]}):" >&2
  printf '  %s\n' "${missing[@]}" | sort -u >&2
fi
if [ "${#unpaired[@]}" -gt 0 ]; then
  echo "$shown pairs names in Walk-through with paths they do not occur in:" >&2
  printf '  %s\n' "${unpaired[@]}" >&2
fi
if [ "${#missing[@]}" -gt 0 ] || [ "${#unpaired[@]}" -gt 0 ]; then
  exit 1
fi
echo "$shown: the $(printf '%s\n' "${paths[@]}" | sort -u | wc -l) paths named in ${sections[*]} exist," \
  "and the $pairs names paired with a path in Walk-through occur in it."
