#!/usr/bin/env bash
# qmvg4 against libtiff: the synthetic E-size drawing of the tifqmv benchmark (13200 x 10200 at
# 300 dpi) converted to QMV by tifqmv, then timed as qmvg4 writes it as Morvane Group 4 and as
# CALS Type 1, against `tiffcp -c g4 -r 512` on the same drawing as uncompressed TIFF. Prints
# the best of RUNS wall times and the ratios (the goal is at most 1.0). Not run by CI.
#   bench/qmvg4_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_args "$@"
require_tools programs/tifqmv programs/qmvg4 tools/tiffwrite/tiffwrite

enter_scratch_dir
configured_tifqmv
mkdir g4 cals
cp "$build/programs/qmvg4" g4/
cp "$build/programs/qmvg4" cals/
# First starts of qmvg4: for Morvane Group 4 (all eleven questions) and for CALS (directory,
# kind, rotation, density).
(cd g4 && printf '\n\n1\n\n\n\n\n\n\n\n\n300\n' | ./qmvg4 nothing.xyz >/dev/null 2>&1) || true
(cd cals && printf '\n\n2\n\n300\n' | ./qmvg4 nothing.xyz >/dev/null 2>&1) || true

"$build/tools/tiffwrite/tiffwrite" drawing.tif --drawing 13200x10200:1 --dpi 300 --compression none
./tifqmv drawing.tif >/dev/null 2>&1
[ -s drawing.qmv ] || { echo "tifqmv made no drawing.qmv" >&2; exit 1; }

# qmvg4 never overwrites its output, so each timed run starts without it.
morvane=$(BENCH_PREPARE='rm -f g4/drawing.mg4' best_ms sh -c 'cd g4 && ./qmvg4 ../drawing.qmv')
cals=$(BENCH_PREPARE='rm -f cals/drawing.gp4' best_ms sh -c 'cd cals && ./qmvg4 ../drawing.qmv')
theirs=$(BENCH_PREPARE='rm -f g4.tif' best_ms tiffcp -c g4 -r 512 drawing.tif g4.tif)
[ -s g4/drawing.mg4 ] && [ -s cals/drawing.gp4 ] || { echo "qmvg4 wrote no output" >&2; exit 1; }

echo "E-size drawing 13200 x 10200: TIFF $(stat -c %s drawing.tif) bytes, QMV $(stat -c %s drawing.qmv) bytes"
printf '%-22s %8s %12s %7s\n' run ms bytes ratio
printf '%-22s %8d %12d %7s\n' "tiffcp -c g4 -r 512" "$theirs" "$(stat -c %s g4.tif)" 1.00
printf '%-22s %8d %12d %7s\n' "qmvg4 Morvane (.mg4)" "$morvane" "$(stat -c %s g4/drawing.mg4)" "$(ratio "$morvane" "$theirs")"
printf '%-22s %8d %12d %7s\n' "qmvg4 CALS (.gp4)" "$cals" "$(stat -c %s cals/drawing.gp4)" "$(ratio "$cals" "$theirs")"
