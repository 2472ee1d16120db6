#!/usr/bin/env bash
# tifqmv against libtiff, as a user's files come: three synthetic E-size drawings (13200 x 10200
# pixels at 300 dpi), a dense one (border and title block, grid and random lines, circles,
# text-like marks, speckle), a sparse plain line drawing and a hatched one (the dense drawing
# with fine hatching and speckle over the whole sheet, a transition every 25 to 30 pixels on
# average, as dense as scans come), each written with 1, 4 and 64 rows per strip and as one
# strip, uncompressed, PackBits and Modified Huffman. For every file the median CPU time
# (user + system) of RUNS alternated runs of tifqmv converting it and of `tiffcp -c none`
# decoding it, and their ratio (the goal is at most 1.0). Then eyeqmv and
# gtxqmv on the same pixels as Eyestar and GTX files, against tifqmv on the one-strip Modified
# Huffman TIFF (the goal is at most 1.25). Every output is checked pixel for pixel against the
# drawing; a command that fails or an output that differs is reported and makes the status 1.
# Not run by CI.
#   bench/tifqmv_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_args "$@"
[ "${2:-}" ] || runs=11
require_tools programs/tifqmv programs/eyeqmv programs/gtxqmv tools/tiffwrite/tiffwrite \
  tools/tiffwrite/qmvcompare tools/tiffwrite/tiffcompare tools/benchfiles/benchfiles

enter_scratch_dir
for program in tifqmv eyeqmv gtxqmv; do configured_converter "$program"; done

width=13200
height=10200
layouts=(1 4 64 all)
compressions=(none packbits mh)

# A QMV output checked against the drawing's PBM: "ok", or "WRONG" with the difference noted.
checked() {
  if "$build/tools/tiffwrite/qmvcompare" "$1" "$2"; then echo ok; else echo WRONG; fi
}

for drawing in dense plain hatched; do
  flag=--drawing
  [ "$drawing" = dense ] || flag=--$drawing-drawing
  "$build/tools/tiffwrite/tiffwrite" "$drawing.tif" "$flag" "${width}x$height:1" --dpi 300 \
    --compression none --save-pbm "$drawing.pbm"
  "$build/tools/benchfiles/benchfiles" "$drawing.pbm" "${drawing}_eye.eye" "${drawing}_gtx.g3"

  declare -A cells=()
  for layout in "${layouts[@]}"; do
    rows=$layout
    [ "$layout" = all ] && rows=$height
    for compression in "${compressions[@]}"; do
      name=${drawing}_r${layout}_$compression
      "$build/tools/tiffwrite/tiffwrite" "$name.tif" --pbm "$drawing.pbm" --dpi 300 \
        --compression "$compression" --rows "$rows"
      alternate "./tifqmv $name.tif" "tiffcp -c none $name.tif copy.tif"
      check=$(checked "$name.qmv" "$drawing.pbm")
      [ "$check" = ok ] || failed "$name.qmv differs from the drawing"
      if [ -f copy.tif ] && ! "$build/tools/tiffwrite/tiffcompare" copy.tif "$drawing.pbm"; then
        failed "tiffcp's copy of $name.tif differs from the drawing"
        check=WRONG
      fi
      cells[$layout,$compression]=$(cell "${medians[0]}" "${medians[1]}" "$check")
      rm -f copy.tif "$name.qmv"
    done
  done
  alternate "./eyeqmv ${drawing}_eye.eye" "./gtxqmv ${drawing}_gtx.g3" "./tifqmv ${drawing}_rall_mh.tif"
  eye_check=$(checked "${drawing}_eye.qmv" "$drawing.pbm")
  gtx_check=$(checked "${drawing}_gtx.qmv" "$drawing.pbm")
  [ "$eye_check" = ok ] || failed "${drawing}_eye.qmv differs from the drawing"
  [ "$gtx_check" = ok ] || failed "${drawing}_gtx.qmv differs from the drawing"

  qmv_bytes=$(stat -c %s "${drawing}_rall_mh.qmv")
  echo
  echo "$drawing drawing ${width} x $height, QMV $qmv_bytes bytes: tifqmv / tiffcp -c none," \
    "median CPU ms (user + system) of $runs alternated runs"
  echo
  echo "| rows per strip | uncompressed | PackBits | Modified Huffman |"
  echo "|---|---|---|---|"
  for layout in "${layouts[@]}"; do
    label=$layout
    [ "$layout" = all ] && label="all (one strip)"
    echo "| $label | ${cells[$layout,none]} | ${cells[$layout,packbits]} | ${cells[$layout,mh]} |"
  done
  echo
  echo "| same pixels | against tifqmv, Modified Huffman, one strip |"
  echo "|---|---|"
  echo "| eyeqmv (Eyestar) | $(cell "${medians[0]}" "${medians[2]}" "$eye_check") |"
  echo "| gtxqmv (GTX) | $(cell "${medians[1]}" "${medians[2]}" "$gtx_check") |"
  unset cells
  rm -f "$drawing"_*
done
exit $status
