#!/usr/bin/env bash
# Runs the live library benchmark under Wine, in a prefix made for this run, on the display
# in DISPLAY or an Xvfb of its own. Arguments go to the benchmark:
#   [burst files] [folder files] [changed files] [idle seconds]   (default 10000 100000 1000 60)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
nice "$root/scripts/build.sh" windows elark_bench_live || exit 1
source "$root/scripts/wine-env.sh"
elark_own_prefix /tmp/elark-bench-wine || exit 1
# The folder of many files is made here: Wine's own file creation slows with the folder's size.
many=${2:-100000}
mkdir -p "$WINEPREFIX/drive_c/elark-bench-many"
python3 - "$WINEPREFIX/drive_c/elark-bench-many" "$many" <<'PY'
import os, sys
folder, n = sys.argv[1], int(sys.argv[2])
wav = bytes([82,73,70,70,36,0,0,0,87,65,86,69,102,109,116,32,16,0,0,0,1,0,1,0,0x40,0x1f,0,0,0x40,0x1f,0,0,1,0,8,0,100,97,116,97,0,0,0,0])
for i in range(n):
    with open(os.path.join(folder, "Sound Number %d.wav" % i), "wb") as f:
        f.write(wav)
PY
wine "$root/build/windows/elark_bench_live.exe" "${1:-10000}" "$many" "${3:-1000}" "${4:-60}" 'C:\elark-bench-many'
rm -rf "$WINEPREFIX/drive_c/elark-bench-many"
