#!/usr/bin/env bash
# g4compare, the benchmark's check of qmvg4's outputs: a Morvane Group 4 and a CALS file of a
# drawing agree with the drawing's PBM, and are found to differ from it with one pixel
# changed, from a PBM of another size, and when cut short.
#   g4compare_check.sh BUILD_DIR BENCH_LIB
set -uo pipefail
build=$(cd "$1" && pwd)
. "$2"
fault() { echo "$*"; exit 1; }
enter_scratch_dir
compare=$build/tools/group4_oracle/g4compare

configured_tifqmv
configured_qmvg4 g4 1
configured_qmvg4 cals 2
"$build/tools/tiffwrite/tiffwrite" d.tif --drawing 640x480:1 --dpi 300 --compression none \
  --save-pbm d.pbm || fault "tiffwrite failed"
"$build/tools/tiffwrite/tiffwrite" short.tif --drawing 640x479:1 --dpi 300 --compression none \
  --save-pbm short.pbm || fault "tiffwrite failed"
./tifqmv d.tif >/dev/null 2>&1 || fault "tifqmv failed"
g4/qmvg4 -Og4 d.qmv </dev/null >/dev/null 2>&1 || fault "qmvg4 (Morvane) failed"
cals/qmvg4 -Ocals d.qmv </dev/null >/dev/null 2>&1 || fault "qmvg4 (CALS) failed"

# The PBM with one pixel of the middle line changed (640 pixels are 80 bytes a line).
header=$(head -c 32 d.pbm | head -n 2 | wc -c)
at=$((header + 240 * 80 + 40))
byte=$(od -An -tu1 -j "$at" -N 1 d.pbm | tr -d ' ')
cp d.pbm changed.pbm
printf "\\$(printf %03o $((byte ^ 16)))" | dd of=changed.pbm bs=1 seek="$at" conv=notrunc 2>/dev/null
cmp -s d.pbm changed.pbm && fault "the PBM was not changed"

for output in g4/d.mg4 cals/d.gp4; do
  "$compare" "$output" d.pbm || fault "g4compare finds $output different from its drawing"
  for pbm in changed.pbm short.pbm; do
    message=$("$compare" "$output" "$pbm" 2>&1) && fault "g4compare finds $output the same as $pbm"
    [ -n "$message" ] || fault "g4compare failed on $output and $pbm without a message"
  done
  size=$(stat -c %s "$output")
  head -c $((size * 2 / 3)) "$output" >"cut.${output##*.}"
  "$compare" "cut.${output##*.}" d.pbm 2>/dev/null && fault "g4compare passes $output cut short"
done
"$compare" g4/d.mg4 2>/dev/null
[ $? = 2 ] || fault "g4compare without a PBM did not end with status 2"
echo "ok"
