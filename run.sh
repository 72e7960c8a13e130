#!/usr/bin/env bash
# Builds Elark32.exe and starts it under Wine in a prefix of its own (~/.local/share/echolark/wine).
# --demo also starts the stand-in mIRC beside it.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
demo=0
for a in "$@"; do [ "$a" = "--demo" ] && demo=1; done

"$root/scripts/deps.sh"
"$root/scripts/build.sh" windows

export WINEPREFIX=${ELARK_WINEPREFIX:-$HOME/.local/share/echolark/wine}
source "$root/scripts/wine-env.sh"
elark_start_display
elark_init_prefix
win="$root/build/windows"
# On a display of our own (Xvfb) there is no window manager: a Wine desktop gives the
# windows their frames.
desk=()
[ -n "${ELARK_XVFB_PID:-}" ] && desk=(explorer /desktop=Echolark,1024x768)
if [ "$demo" = 1 ] && [ -f "$win/tools/fakemirc/fakemirc.exe" ]; then
  wine "${desk[@]}" "$win/tools/fakemirc/fakemirc.exe" -mirc &
  sleep 2
fi
echo "Starting Echolark (display $DISPLAY, prefix $WINEPREFIX)"
wine "${desk[@]}" "$win/Elark32.exe"
