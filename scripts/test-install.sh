#!/usr/bin/env bash
# The installer's end-to-end scenario: makes both downloads (scripts/package.sh), then in a
# fresh Wine prefix of its own (a copy of the clean one, scripts/wine-env.sh) installs the program silently, checks the shortcut and the
# uninstall entry, starts it, opens its help, installs over it and uninstalls it silently
# (tests/install). Writes a GoogleTest XML report.
# Usage: scripts/test-install.sh [REPORT.xml]   (default build/results/install.xml)
# ELARK_INSTALL_TMP is the stem of the temporary prefix (default /tmp/elark-install-wine).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
report=${1:-$root/build/results/install.xml}
mkdir -p "$(dirname "$report")"
report="$(cd "$(dirname "$report")" && pwd)/$(basename "$report")"
rm -f "$report"

"$root/scripts/package.sh" || { echo "test-install: packaging failed"; exit 1; }
"$root/scripts/build.sh" windows elark_install_tests fakemirc || { echo "test-install: build failed"; exit 1; }
version=$(python3 "$root/scripts/pe-version.py" "$root/build/windows/Elark32.exe" ProductVersion) || exit 1
setup="$root/dist/Echolark-$version-setup.exe"

export WINEPREFIX
WINEPREFIX=$(mktemp -d "${ELARK_INSTALL_TMP:-/tmp/elark-install-wine}.XXXXXX")
source "$root/scripts/wine-env.sh"
elark_start_display || exit 1
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  elark_stop_display
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
echo "A copy of the clean Wine prefix in $WINEPREFIX"
elark_test_prefix || { echo "test-install: no Wine prefix"; exit 1; }

# The report is written in its own folder (a Windows path through Z:).
cd "$(dirname "$report")"
# The stand-in mIRC comes from the build (the new user's scenario installs it as mIRC would be).
ELARK_SETUP=$(winepath -w "$setup") ELARK_BUILD_WIN=$(winepath -w "$root/build/windows") \
  wine "$root/build/windows/tests/install/elark_install_tests.exe" --gtest_output="xml:$(basename "$report")"
