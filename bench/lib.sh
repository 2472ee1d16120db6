# Shared by the benchmark scripts: sourced, not run.

now_ns() { date +%s%N; }

# The least wall time of a command over $runs runs, in milliseconds (after one warm-up run).
# With BENCH_PREPARE set, that command runs before each timed run, untimed. A run that fails
# ends it with status 1 and a message: a command that stops early must not pass as fast.
best_ms() {
  local best= status=0
  "$@" >/dev/null 2>&1 || status=$?
  for ((i = 0; i < runs && status == 0; i++)); do
    [ -n "${BENCH_PREPARE:-}" ] && eval "$BENCH_PREPARE"
    local t0 t1
    t0=$(now_ns)
    "$@" >/dev/null 2>&1 || status=$?
    t1=$(now_ns)
    local ms=$(((t1 - t0) / 1000000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  if [ "$status" -ne 0 ]; then
    echo "bench: $* failed with exit status $status" >&2
    return 1
  fi
  echo "$best"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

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
    [ -x "$build/$tool" ] || { echo "missing $build/$tool: build the suite first" >&2; exit 2; }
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
