#!/usr/bin/env bash
# Takes the README's pictures of the main windows under Wine: a fresh prefix on a display of
# its own, the demo's library and settings, and tools/shots working the program from outside.
# The pictures land in docs/ as PNG files.
# With --dpi N (120, 144, 192...) the display is scaled as Windows' "LogPixels" setting does it,
# and only the toolbar window, the sound chooser and a configuration page are kept, as docs/<name>-<N>.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dpi=96
[ "${1:-}" = "--dpi" ] && dpi=${2:?--dpi needs a number}
desktop=1024x768
if [ "$dpi" != 96 ]; then
  desktop="$((1024 * dpi / 96))x$((768 * dpi / 96))"
  export ELARK_SCREEN=$desktop
fi
"$root/scripts/deps.sh" --demo
command -v convert >/dev/null || { apt-get install -y -q --no-install-recommends imagemagick >/dev/null; }
"$root/scripts/build.sh" windows Elark32 fakemirc demosetup elark_shots

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/elark-shots-wine.XXXXXX)
unset DISPLAY
source "$root/scripts/wine-env.sh"
elark_start_display
elark_init_prefix
if [ "$dpi" != 96 ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  wineserver -w
fi
win="$root/build/windows"
export ELARK_BUILD_WIN
ELARK_BUILD_WIN=$(winepath -w "$win")
out=$(mktemp -d /tmp/elark-shots.XXXXXX)
"$root/scripts/demo-library.sh" "$WINEPREFIX/drive_c/EcholarkDemo" >/dev/null
wine "$win/tools/demosetup/demosetup.exe" 'C:\EcholarkDemo' >/dev/null
# A Wine desktop gives the windows their frames on a display without a window manager.
status=0
wine explorer "/desktop=Echolark,$desktop" "$win/tools/shots/elark_shots.exe" "$(winepath -w "$out")" \
  'C:\EcholarkDemo' || status=$?
for f in "$out"/*.bmp; do
  name=$(basename "${f%.bmp}")
  if [ "$dpi" != 96 ]; then
    case "$name" in toolbar|chooser|config-media-files) name="$name-$dpi" ;; *) continue ;; esac
  fi
  # Without the time stamps, a picture that looks the same stays the same file.
  convert "$f" -define png:exclude-chunks=date,time "$root/docs/$name.png"
done
ls "$root"/docs/*.png
wineserver -k || true
elark_stop_display
rm -rf "$WINEPREFIX" "$out"
exit $status
