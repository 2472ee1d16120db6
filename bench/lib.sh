# Shared by the benchmark scripts: sourced, not run.

# The benchmark's exit status: 0 until a failure is noted.
status=0

# Notes a failure on standard error; the benchmark goes on and ends with status 1.
failed() {
  echo "$*" >&2
  status=1
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# One cell: "ratio (ours/theirs ms)", with the failure or wrong output in place of the ratio.
cell() {
  local ours=$1 theirs=$2 check=$3
  if [ "$ours" = FAIL ] || [ "$theirs" = FAIL ]; then echo "FAIL"
  elif [ "$check" != ok ]; then echo "WRONG ($ours/$theirs)"
  else echo "$(ratio "$ours" "$theirs") ($ours/$theirs)"; fi
}

# The command line of every benchmark, [BUILD_DIR] [RUNS]: sets `build` (default: build/ of
# the checkout) and `runs` (default 7).
bench_args() {
  local root
  root=$(cd "$(dirname "$0")/.." && pwd)
  build=$(cd "${1:-$root/build}" && pwd)
  runs=${2:-7}
}

# Ends the benchmark (status 2) unless each named program of the build (a path below it) and
# tiffcp are there.
require_tools() {
  local tool
  for tool in "$@"; do
    [ -x "$build/$tool" ] ||
      { echo "missing $build/$tool: build the whole suite first (cmake --build $build)" >&2; exit 2; }
  done
  command -v tiffcp >/dev/null || { echo "tiffcp is missing (libtiff-tools)" >&2; exit 2; }
}

# A scratch directory, removed when the benchmark ends, made the current one.
enter_scratch_dir() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work"
}

# A copy of the named converter of the build here after its first start: the menu with
# output format 3 (the QMV 2 trailer) and density 300.
configured_converter() {
  cp "$build/programs/$1" .
  printf '\n\n3\n\n\n\n\n\n\n\n\n300\n' | "./$1" nothing.xyz >/dev/null 2>&1 || true
}
configured_tifqmv() { configured_converter tifqmv; }

# A copy of the build's qmvg4 in directory $1 (made here) after its first start: kind 1 for
# Morvane Group 4 (all eleven questions), 2 for CALS (directory, kind, rotation, density).
configured_qmvg4() {
  local answers='\n\n1\n\n\n\n\n\n\n\n\n300\n'
  [ "$2" = 2 ] && answers='\n\n2\n\n300\n'
  mkdir -p "$1"
  cp "$build/programs/qmvg4" "$1/"
  (cd "$1" && printf "$answers" | ./qmvg4 nothing.xyz >/dev/null 2>&1) || true
}

# The CPU time (user + system) of one run of a command, in milliseconds, with its output
# discarded and its standard input empty. A command that fails prints nothing and makes this
# fail too, so a failure can never pass for a fast time.
cpu_ms() {
  local TIMEFORMAT='%3U %3S' times
  times=$( { time "$@" </dev/null >/dev/null 2>&1; } 2>&1 ) || return 1
  awk -v t="$times" 'BEGIN { split(t, f, " "); printf "%d\n", (f[1] + f[2]) * 1000 + 0.5 }'
}

# The median of the numbers given as arguments (the mean of the middle two for an even count).
median() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1;
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%d\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 + 0.5 }'
}

# Runs the commands (each one string) alternately, once to warm up and then $runs times each,
# and sets medians[i] to the median CPU ms of command i, or FAIL (noted by `failed`) when any
# run of it failed. With BENCH_PREPARE set, the command it names runs before every run of a
# command, untimed, given that command's number (0 for the first): for outputs that must be
# removed first.
alternate() {
  local commands=("$@") i r t
  local -a samples=()
  for ((i = 0; i < ${#commands[@]}; i++)); do samples[i]=""; done
  for ((r = 0; r <= runs; r++)); do
    for ((i = 0; i < ${#commands[@]}; i++)); do
      [ "${samples[i]}" = FAIL ] && continue
      if [ -n "${BENCH_PREPARE:-}" ] && ! "$BENCH_PREPARE" "$i"; then
        samples[i]=FAIL
        failed "failed to prepare: ${commands[i]}"
        continue
      fi
      if ! t=$(eval "cpu_ms ${commands[i]}"); then
        samples[i]=FAIL
        failed "failed: ${commands[i]}"
        continue
      fi
      ((r > 0)) && samples[i]+=" $t"
    done
  done
  medians=()
  for ((i = 0; i < ${#commands[@]}; i++)); do
    if [ "${samples[i]}" = FAIL ]; then medians[i]=FAIL; else medians[i]=$(median ${samples[i]}); fi
  done
}
