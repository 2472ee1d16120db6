# Shared by the benchmark scripts: sourced, not run.

now_ns() { date +%s%N; }

# The least wall time of a command over $runs runs, in milliseconds (after one warm-up run).
# With BENCH_PREPARE set, that command runs before each timed run, untimed.
best_ms() {
  local best=
  "$@" >/dev/null 2>&1 || true
  for ((i = 0; i < runs; i++)); do
    [ -n "${BENCH_PREPARE:-}" ] && eval "$BENCH_PREPARE"
    local t0 t1
    t0=$(now_ns)
    "$@" >/dev/null 2>&1 || true
    t1=$(now_ns)
    local ms=$(((t1 - t0) / 1000000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
