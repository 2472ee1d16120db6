#!/usr/bin/env bash
# The timing of the benchmarks: a command that succeeds gives a time in milliseconds; one that
# fails, in the warm-up or in a timed run, is FAIL with a message and makes the status 1, never
# a fast time. The commands run alternately, each after its untimed preparation.
#   bench_timing_check.sh BENCH_LIB
set -uo pipefail
. "$1"
runs=3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fault() { echo "$*"; exit 1; }

ms=$(cpu_ms true) || fault "cpu_ms failed on a command that succeeds"
[[ "$ms" =~ ^[0-9]+$ ]] || fault "cpu_ms gave '$ms', not a number of milliseconds"
if ms=$(cpu_ms false); then fault "cpu_ms passed a failing command as $ms ms"; fi
[ -z "$ms" ] || fault "cpu_ms printed '$ms' for a failing command"

# Succeeds, fails at once, fails only in the timed runs (the warm-up creates the directory).
alternate true false "mkdir $work/once" 2>"$work/messages"
[[ "${medians[0]}" =~ ^[0-9]+$ ]] || fault "alternate gave '${medians[0]}' for a command that succeeds"
[ "${medians[1]}" = FAIL ] || fault "alternate passed a failing command as ${medians[1]} ms"
[ "${medians[2]}" = FAIL ] || fault "alternate passed a command that failed in its timed runs as ${medians[2]} ms"
[ "$status" = 1 ] || fault "failures left the status at $status"
[ "$(grep -c failed "$work/messages")" = 2 ] || fault "not one message per failing command: $(cat "$work/messages")"

# Alternated, once to warm up and then $runs times; each run after its own preparation, which
# makes the run succeed and whose time is not counted.
status=0
prepare() { echo "prepare $1" >>"$work/log"; rm -rf "$work/out$1"; sleep 0.2; }
BENCH_PREPARE=prepare alternate "mkdir $work/out0" "mkdir $work/out1"
[ "$status" = 0 ] || fault "prepared runs failed"
[ "${medians[0]}" != FAIL ] && [ "${medians[0]}" -lt 150 ] || fault "the preparation was timed: ${medians[0]} ms"
expected=$(for r in 0 1 2 3; do printf 'prepare 0\nprepare 1\n'; done)
[ "$(cat "$work/log")" = "$expected" ] || fault "runs not alternated after their preparations: $(cat "$work/log")"

failing_preparation() { return 1; }
BENCH_PREPARE=failing_preparation alternate true 2>/dev/null
[ "${medians[0]}" = FAIL ] || fault "a failing preparation passed as ${medians[0]} ms"
echo "ok"
