#!/usr/bin/env bash
# Runs the live library benchmark under Wine, in a prefix made for this run, on the display
# in DISPLAY or an Xvfb of its own. Arguments go to the benchmark:
#   [burst files] [folder files] [changed files] [idle seconds]   (default 10000 100000 1000 60)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
nice "$root/scripts/build.sh" windows elark_bench_live || exit 1
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/elark-bench-wine.XXXXXX)
source "$root/scripts/wine-env.sh"
elark_start_display || exit 1
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  elark_stop_display
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
elark_test_prefix || exit 1
wine "$root/build/windows/elark_bench_live.exe" "$@"
