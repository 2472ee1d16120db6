#!/usr/bin/env bash
# qmvg4 against libtiff, on the two synthetic E-size drawings of the tifqmv benchmark (13200 x
# 10200 pixels at 300 dpi, a dense one and a sparse plain line drawing): each converted to QMV
# by tifqmv, then the median CPU time (user + system) of RUNS alternated runs of qmvg4 writing
# it as Morvane Group 4, of qmvg4 writing it as CALS Type 1, and of `tiffcp -c g4 -r 512` on
# the same pixels as an uncompressed TIFF, and the ratios (the goal is at most 1.0). Every
# output is checked pixel for pixel against the drawing; a command that fails or an output that
# differs is reported and makes the status 1. Not run by CI.
#   bench/qmvg4_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_args "$@"
[ "${2:-}" ] || runs=11
require_tools programs/tifqmv programs/qmvg4 tools/tiffwrite/tiffwrite \
  tools/tiffwrite/tiffcompare tools/group4_oracle/g4compare

enter_scratch_dir
configured_tifqmv
configured_qmvg4 g4 1
configured_qmvg4 cals 2

width=13200
height=10200

# An output checked against the drawing's PBM: "ok", or "WRONG" with the difference noted.
checked() {
  if "$@"; then echo ok; else echo WRONG; fi
}

# qmvg4 never overwrites its output, so each run starts without it (untimed).
remove_output() { rm -f "${outputs[$1]}"; }

# The size of a file in bytes, or "-" when there is none.
bytes() { if [ -f "$1" ]; then stat -c %s "$1"; else echo -; fi; }

declare -A rows=()
for drawing in dense plain; do
  flag=--drawing
  [ "$drawing" = plain ] && flag=--plain-drawing
  "$build/tools/tiffwrite/tiffwrite" "$drawing.tif" "$flag" "${width}x$height:1" --dpi 300 \
    --compression none --save-pbm "$drawing.pbm"
  ./tifqmv "$drawing.tif" >/dev/null 2>&1 || failed "tifqmv failed on $drawing.tif"
  [ -s "$drawing.qmv" ] || failed "tifqmv made no $drawing.qmv"

  outputs=("g4/$drawing.mg4" "cals/$drawing.gp4" "${drawing}_g4.tif")
  BENCH_PREPARE=remove_output alternate "./g4/qmvg4 -Og4 $drawing.qmv" \
    "./cals/qmvg4 -Ocals $drawing.qmv" "tiffcp -c g4 -r 512 $drawing.tif ${drawing}_g4.tif"
  checks=()
  for i in 0 1; do
    checks[i]=$(checked "$build/tools/group4_oracle/g4compare" "${outputs[i]}" "$drawing.pbm")
    [ "${checks[i]}" = ok ] || failed "${outputs[i]} differs from the drawing"
  done
  if ! "$build/tools/tiffwrite/tiffcompare" "${outputs[2]}" "$drawing.pbm"; then
    failed "tiffcp's ${outputs[2]} differs from the drawing"
    checks=(WRONG WRONG)
  fi
  rows[$drawing]="| $drawing | $(bytes "$drawing.qmv") | $(cell "${medians[0]}" "${medians[2]}" "${checks[0]}")"
  rows[$drawing]+=" | $(cell "${medians[1]}" "${medians[2]}" "${checks[1]}")"
  rows[$drawing]+=" | $(bytes "${outputs[0]}") / $(bytes "${outputs[1]}") / $(bytes "${outputs[2]}") |"
  rm -f "$drawing".* "${outputs[@]}"
done

echo
echo "drawings ${width} x $height: qmvg4 / tiffcp -c g4 -r 512, median CPU ms (user + system) of" \
  "$runs alternated runs"
echo
echo "| drawing | QMV bytes | qmvg4 Morvane (.mg4) | qmvg4 CALS (.gp4) | bytes .mg4 / .gp4 / tiffcp |"
echo "|---|---|---|---|---|"
echo "${rows[dense]}"
echo "${rows[plain]}"
exit $status
