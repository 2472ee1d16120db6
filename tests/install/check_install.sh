#!/usr/bin/env bash
# `cmake --install` of a build into a fresh prefix: the twelve programs land in bin/ as built
# and stamped (never stripped or re-linked), unconfigured even after the build tree's own
# tifqmv has been configured, and an installed one asks its first-start questions, configures
# itself and converts the sample drawing.
#   check_install.sh CMAKE BUILD_DIR SAMPLE_TIFF
set -euo pipefail
cmake=$1 build=$2 sample=$3
built=$build/programs
prefix=$(mktemp -d)
saved=$prefix.tifqmv
# The build tree's tifqmv is put back as it was, by a rename: other tests copy that file.
cp -p "$built/tifqmv" "$saved"
restore() {
  cp -p "$saved" "$built/tifqmv.restore" && mv -f "$built/tifqmv.restore" "$built/tifqmv"
  rm -rf "$prefix" "$saved"
}
trap restore EXIT

# First start: the return key, then the menu (output format 3, density 300).
answers='\n\n3\n\n\n\n\n\n\n\n\n300\n'
(cd "$prefix" && printf "$answers" | "$built/tifqmv" nothing.xyz >/dev/null 2>&1) || true
cmp -s "$built/delivered/tifqmv" "$built/tifqmv" && { echo "the first start did not configure the build tree's tifqmv"; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
programs="anaqmv camqmv dcqmv eyeqmv gtxqmv optqmv pckqmv qmvg4 qmvup scgqmv tifqmv vidqmv"
for p in $programs; do
  [ -x "$prefix/bin/$p" ] || { echo "not installed: bin/$p"; exit 1; }
  cmp "$built/delivered/$p" "$prefix/bin/$p" || { echo "bin/$p differs from the stamped program"; exit 1; }
  [ "$p" = tifqmv ] || cmp "$built/$p" "$prefix/bin/$p" || { echo "bin/$p differs from the built program"; exit 1; }
done
extra=$(cd "$prefix/bin" && ls | grep -vxF -f <(tr ' ' '\n' <<<"$programs") || true)
[ -z "$extra" ] || { echo "installed beyond the twelve: $extra"; exit 1; }

cd "$prefix/bin"
cp "$sample" sheet.tif
printf "$answers" | ./tifqmv nothing.xyz >first.txt 2>&1 || true
grep -q "This program must be configured before proceeding" first.txt ||
  { echo "the installed tifqmv did not ask its first-start questions:"; cat first.txt; exit 1; }
cmp -s "$built/delivered/tifqmv" tifqmv && { echo "the first start did not configure bin/tifqmv"; exit 1; }
status=0
./tifqmv sheet.tif </dev/null >out.txt 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "installed tifqmv ended with status $status:"; cat out.txt; exit 1; }
[ -s sheet.qmv ] || { echo "installed tifqmv wrote no sheet.qmv"; cat out.txt; exit 1; }
echo "installed: $programs"
