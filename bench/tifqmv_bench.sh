#!/usr/bin/env bash
# tifqmv against libtiff: a synthetic E-size line drawing (13200 x 10200 pixels at 300 dpi:
# border and title block, grid and random lines, circles, text-like marks, speckle) written
# uncompressed, Modified Huffman and PackBits; for each, the best of RUNS wall times of
# tifqmv converting it and of `tiffcp -c none` decoding it, and their ratio (the goal is at
# most 1.0). Every tifqmv output is checked pixel for pixel against the drawing. Not run by CI.
#   bench/tifqmv_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_args "$@"
require_tools programs/tifqmv tools/tiffwrite/tiffwrite tools/tiffwrite/qmvcompare

enter_scratch_dir
configured_tifqmv

"$build/tools/tiffwrite/tiffwrite" none.tif --drawing 13200x10200:1 --dpi 300 --compression none --save-pbm drawing.pbm
"$build/tools/tiffwrite/tiffwrite" mh.tif --pbm drawing.pbm --dpi 300 --compression mh
"$build/tools/tiffwrite/tiffwrite" packbits.tif --pbm drawing.pbm --dpi 300 --compression packbits

printf '%-10s %10s %12s %14s %7s\n' compression "file KB" "tifqmv ms" "tiffcp ms" ratio
status=0
for kind in none mh packbits; do
  "./tifqmv" "$kind.tif" >/dev/null 2>&1
  if ! "$build/tools/tiffwrite/qmvcompare" "$kind.qmv" drawing.pbm; then
    echo "$kind: the QMV output differs from the drawing" >&2
    status=1
  fi
  ours=$(best_ms ./tifqmv "$kind.tif")
  theirs=$(best_ms tiffcp -c none "$kind.tif" copy.tif)
  kb=$(($(stat -c %s "$kind.tif") / 1024))
  printf '%-10s %10d %12d %14d %7s\n' "$kind" "$kb" "$ours" "$theirs" "$(ratio "$ours" "$theirs")"
done
exit $status
