#!/usr/bin/env bash
# Times qmvg4 on an E-size drawing's QMV file (Morvane Group 4 and CALS outputs) against
# `tiffcp -c g4 -r 512` on the same drawing as uncompressed TIFF, and prints the ratios.
# Not run by CI.
#   bench/qmvg4_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-7}
for p in qmvg4 tifqmv; do
  [ -x "$build/programs/$p" ] || { echo "build $build/programs/$p first" >&2; exit 2; }
done
command -v tiffcp >/dev/null || { echo "tiffcp (libtiff-tools) is needed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
g++ -O2 -std=c++20 -o make_drawing "$here/make_drawing.cpp" $(pkg-config --cflags --libs libtiff-4)
./make_drawing drawing.tif

# Configured copies: first start, the return key, then the menu (Morvane: 11 answers; CALS:
# directory, kind, rotation, density).
mkdir tif g4 cals
cp "$build/programs/tifqmv" tif/
cp "$build/programs/qmvg4" g4/
cp "$build/programs/qmvg4" cals/
(cd tif && printf '\n\n\n\n\n\n\n\n\n\n\n400\n' | ./tifqmv ../drawing.tif >/dev/null 2>&1) || true
[ -s drawing.qmv ] || mv tif/drawing.qmv . 2>/dev/null || true
[ -s drawing.qmv ] || { echo "tifqmv made no drawing.qmv" >&2; exit 1; }
(cd g4 && printf '\n\n1\n\n\n\n\n\n\n\n\n400\n' | ./qmvg4 none.xyz >/dev/null 2>&1) || true
(cd cals && printf '\n\n2\n\n400\n' | ./qmvg4 none.xyz >/dev/null 2>&1) || true

# Best of `runs` wall-clock times, in seconds.
best() {
  local best_time=
  for _ in $(seq "$runs"); do
    "$@" prepare
    local start end t
    start=$(date +%s.%N)
    "$@" run
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best_time" ] || [ "$(echo "$t < $best_time" | bc -l)" = 1 ]; then best_time=$t; fi
  done
  printf '%.3f' "$best_time"
}
qmvg4_run() {  # DIR EXT prepare|run
  if [ "$3" = prepare ]; then rm -f "$1/drawing.$2"; else (cd "$1" && ./qmvg4 ../drawing.qmv >/dev/null 2>&1); fi
}
tiffcp_run() {  # prepare|run
  if [ "$1" = prepare ]; then rm -f g4.tif; else tiffcp -c g4 -r 512 drawing.tif g4.tif; fi
}

t_morvane=$(best qmvg4_run g4 mg4)
t_cals=$(best qmvg4_run cals gp4)
t_tiffcp=$(best tiffcp_run)
[ -s g4/drawing.mg4 ] && [ -s cals/drawing.gp4 ] || { echo "qmvg4 wrote no output" >&2; exit 1; }

echo "E-size drawing 17600 x 13600: TIFF $(stat -c %s drawing.tif) bytes, QMV $(stat -c %s drawing.qmv) bytes"
echo "tiffcp -c g4 -r 512:  ${t_tiffcp} s  ($(stat -c %s g4.tif) bytes)"
echo "qmvg4 Morvane (.mg4): ${t_morvane} s  ($(stat -c %s g4/drawing.mg4) bytes)  ratio $(echo "scale=2; $t_morvane / $t_tiffcp" | bc -l)"
echo "qmvg4 CALS (.gp4):    ${t_cals} s  ($(stat -c %s cals/drawing.gp4) bytes)  ratio $(echo "scale=2; $t_cals / $t_tiffcp" | bc -l)"
