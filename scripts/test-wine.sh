#!/usr/bin/env bash
# Runs one Windows test suite by hand under Wine, in a copy of the clean test prefix made for
# this run (never your own prefix: the end-to-end tests delete Echolark's settings where they
# run), on the display in DISPLAY or an Xvfb of its own. Builds the suite first.
# Usage: scripts/test-wine.sh [e2e|win32|unit] [GoogleTest arguments, e.g. --gtest_filter=Mirc*]
#   ELARK_TEST_WINEPREFIX names the prefix to make (a folder that does not exist or is empty;
#   default a new one under /tmp); ELARK_KEEP_PREFIX=1 keeps it afterwards.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
suite=${1:-e2e}; shift || true
case "$suite" in
  e2e) target=elark_e2e_tests ;; win32) target=elark_win32_tests ;; unit) target=elark_unit_tests ;;
  *) echo "usage: $0 [e2e|win32|unit] [GoogleTest arguments]" >&2; exit 2 ;;
esac
nice "$root/scripts/build.sh" windows "$target" || exit 1
export WINEPREFIX
WINEPREFIX=${ELARK_TEST_WINEPREFIX:-$(mktemp -d /tmp/elark-test-wine.XXXXXX)}
if [ -n "$(ls -A "$WINEPREFIX" 2>/dev/null)" ]; then
  echo "$WINEPREFIX is not empty: the tests run only in a prefix made for them" >&2; exit 2
fi
source "$root/scripts/wine-env.sh"
[ "$suite" = e2e ] && { elark_build_native_tools || exit 1; }
elark_start_display || exit 1
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  elark_stop_display
  if [ "${ELARK_KEEP_PREFIX:-0}" = 1 ]; then echo "prefix kept: $WINEPREFIX"; else rm -rf "$WINEPREFIX"; fi
}
trap cleanup EXIT
elark_test_prefix || exit 1
win="$root/build/windows"
[ "$suite" = e2e ] && rm -rf "$win/layout"
ELARK_BUILD="$win" wine "$win/$target.exe" "$@"
status=$?
# The layout check's pictures of the windows, as PNG files in build/layout.
[ "$suite" = e2e ] && "$root/scripts/layout-pictures.sh"
exit $status
