#!/usr/bin/env bash
# The timing function of the benchmarks: a command that succeeds gives a time in
# milliseconds; one that fails, in the warm-up or in a timed run, fails the timing.
#   best_ms_check.sh BENCH_LIB
set -uo pipefail
. "$1"
runs=3
ms=$(best_ms true) || { echo "best_ms failed on a command that succeeds"; exit 1; }
[[ "$ms" =~ ^[0-9]+$ ]] || { echo "best_ms gave '$ms', not a number of milliseconds"; exit 1; }
if ms=$(best_ms false 2>/dev/null); then
  echo "best_ms passed a failing command as $ms ms"
  exit 1
fi
# Fails only in the timed runs: the warm-up creates the file, each timed run needs it gone.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ms=$(best_ms mkdir "$work/once" 2>/dev/null); then
  echo "best_ms passed a command that failed in its timed runs as $ms ms"
  exit 1
fi
message=$(best_ms false 2>&1 >/dev/null) || true
[ -n "$message" ] || { echo "best_ms failed without a message"; exit 1; }
echo "ok"
