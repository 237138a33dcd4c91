# Times the stages of a script run; source it, then run each stage as
#     stage NAME COMMAND [ARGS...]
# and call print_stage_times at the end (an EXIT trap prints them too when a
# stage fails). Wall time is measured with EPOCHREALTIME, CPU time (user and
# system) from the shell's `times`, which counts every child process that has
# been waited for.

stage_rows=()
stage_script_start=$EPOCHREALTIME

# Sets stage_cpu to "USER SYSTEM": the seconds of the shell's finished
# children. `times` must run in this shell, not in a command substitution,
# whose subshell has no children of its own.
stage_cpu=
read_children_cpu() {
  local file
  file=$(mktemp)
  times >"$file"
  stage_cpu=$(awk 'NR == 2 {
         n = split($0, f, " ")
         for (i = 1; i <= 2; ++i) {
           split(f[i], p, "m"); sub("s", "", p[2]); s[i] = p[1] * 60 + p[2]
         }
         printf "%.3f %.3f\n", s[1], s[2]
       }' "$file")
  rm -f "$file"
}

stage() {
  local name=$1
  shift
  local wall0=$EPOCHREALTIME cpu0 cpu1 rc=0
  read_children_cpu
  cpu0=$stage_cpu
  echo "=== stage $name: $*"
  "$@" || rc=$?
  read_children_cpu
  cpu1=$stage_cpu
  stage_rows+=("$name $wall0 $EPOCHREALTIME $cpu0 $cpu1 $rc")
  return "$rc"
}

print_stage_times() {
  [ "${#stage_rows[@]}" -eq 0 ] && return 0
  local total_cpu
  read_children_cpu
  total_cpu=$stage_cpu
  printf '%s\n' "${stage_rows[@]}" | awk -v start="$stage_script_start" -v end="$EPOCHREALTIME" \
    -v cpu="$total_cpu" '
    function mins(s) { return sprintf("%dm%04.1fs", int(s / 60), s - 60 * int(s / 60)) }
    BEGIN {
      print ""
      print "Stage times (CPU = user + system of every process the stage ran):"
      printf "%-16s %10s %10s %10s %10s  %s\n", "stage", "wall", "user", "system", "CPU", "result"
    }
    {
      wall = $3 - $2; user = $6 - $4; sys = $7 - $5
      printf "%-16s %10s %10s %10s %10s  %s\n", $1, mins(wall), mins(user), mins(sys), mins(user + sys),
             $8 == 0 ? "ok" : "FAILED (" $8 ")"
    }
    END {
      split(cpu, c, " ")
      printf "%-16s %10s %10s %10s %10s\n", "total", mins(end - start), mins(c[1]), mins(c[2]),
             mins(c[1] + c[2])
    }'
  stage_rows=()
}
trap print_stage_times EXIT
