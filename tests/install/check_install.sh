#!/usr/bin/env bash
# `cmake --install` of a build into a fresh prefix: the twelve programs land in bin/ byte for
# byte as built (stamped, never stripped or re-linked), and an installed one configures itself
# at its first start and converts the sample drawing.
#   check_install.sh CMAKE BUILD_DIR SAMPLE_TIFF
set -euo pipefail
cmake=$1 build=$2 sample=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
programs="anaqmv camqmv dcqmv eyeqmv gtxqmv optqmv pckqmv qmvg4 qmvup scgqmv tifqmv vidqmv"
for p in $programs; do
  [ -x "$prefix/bin/$p" ] || { echo "not installed: bin/$p"; exit 1; }
  cmp "$build/programs/$p" "$prefix/bin/$p" || { echo "bin/$p differs from the built program"; exit 1; }
done
extra=$(cd "$prefix/bin" && ls | grep -vxF -f <(tr ' ' '\n' <<<"$programs") || true)
[ -z "$extra" ] || { echo "installed beyond the twelve: $extra"; exit 1; }

cd "$prefix/bin"
cp "$sample" sheet.tif
# First start: the return key, then the menu (output format 3, density 300).
printf '\n\n3\n\n\n\n\n\n\n\n\n300\n' | ./tifqmv nothing.xyz >/dev/null 2>&1 || true
cmp -s "$build/programs/tifqmv" tifqmv && { echo "the first start did not configure bin/tifqmv"; exit 1; }
status=0
./tifqmv sheet.tif </dev/null >out.txt 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "installed tifqmv ended with status $status:"; cat out.txt; exit 1; }
[ -s sheet.qmv ] || { echo "installed tifqmv wrote no sheet.qmv"; cat out.txt; exit 1; }
echo "installed: $programs"
