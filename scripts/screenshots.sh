#!/usr/bin/env bash
# Takes the README's pictures of the main windows under Wine: a fresh prefix on a display of
# its own, the demo's library and settings, and tools/shots working the program from outside.
# The pictures land in docs/ as PNG files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --demo
command -v convert >/dev/null || { apt-get install -y -q --no-install-recommends imagemagick >/dev/null; }
"$root/scripts/build.sh" windows Elark32 fakemirc demosetup elark_shots

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/elark-shots-wine.XXXXXX)
unset DISPLAY
source "$root/scripts/wine-env.sh"
elark_start_display
elark_init_prefix
win="$root/build/windows"
export ELARK_BUILD_WIN
ELARK_BUILD_WIN=$(winepath -w "$win")
out=$(mktemp -d /tmp/elark-shots.XXXXXX)
"$root/scripts/demo-library.sh" "$WINEPREFIX/drive_c/EcholarkDemo" >/dev/null
wine "$win/tools/demosetup/demosetup.exe" 'C:\EcholarkDemo' >/dev/null
# A Wine desktop gives the windows their frames on a display without a window manager.
status=0
wine explorer /desktop=Echolark,1024x768 "$win/tools/shots/elark_shots.exe" "$(winepath -w "$out")" \
  'C:\EcholarkDemo' || status=$?
for f in "$out"/*.bmp; do
  # Without the time stamps, a picture that looks the same stays the same file.
  convert "$f" -define png:exclude-chunks=date,time "$root/docs/$(basename "${f%.bmp}").png"
done
ls "$root"/docs/*.png
wineserver -k || true
elark_stop_display
rm -rf "$WINEPREFIX" "$out"
exit $status
