#!/usr/bin/env bash
# Makes PNG files of the pictures the layout check (tests/e2e/layout_e2e_test.cpp) took of
# every window at every scale: build/windows/layout/<window>-<dpi>.bmp becomes
# build/layout/<window>-<dpi>.png. Prints where they are.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
from="$root/build/windows/layout" to="$root/build/layout"
ls "$from"/*.bmp >/dev/null 2>&1 || exit 0
command -v convert >/dev/null || { echo "no ImageMagick convert: the pictures stay in $from"; exit 0; }
mkdir -p "$to"
n=0
for f in "$from"/*.bmp; do
  convert "$f" -define png:exclude-chunks=date,time "$to/$(basename "${f%.bmp}").png" && rm -f "$f" && n=$((n + 1))
done
echo "layout check: $n pictures of the windows in $to"
