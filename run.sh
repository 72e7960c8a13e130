#!/usr/bin/env bash
# Builds Elark32.exe and starts it under Wine in a prefix of its own (~/.local/share/echolark/wine).
#
# --demo: a first look in a separate prefix (~/.local/share/echolark/demo-wine), which never
# touches your own settings: a small library of spoken words, tones and a tune, the WAV and MID
# types configured, the sound database created, and the stand-in mIRC started beside Echolark.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
demo=0
for a in "$@"; do [ "$a" = "--demo" ] && demo=1; done

if [ "$demo" = 1 ]; then "$root/scripts/deps.sh" --demo; else "$root/scripts/deps.sh"; fi
"$root/scripts/build.sh" windows Elark32 fakemirc demosetup

if [ "$demo" = 1 ]; then
  export WINEPREFIX=${ELARK_DEMO_WINEPREFIX:-$HOME/.local/share/echolark/demo-wine}
else
  export WINEPREFIX=${ELARK_WINEPREFIX:-$HOME/.local/share/echolark/wine}
fi
source "$root/scripts/wine-env.sh"
elark_start_display
elark_init_prefix
win="$root/build/windows"
# On a display of our own (Xvfb) there is no window manager: a Wine desktop gives the
# windows their frames.
desk=()
[ -n "${ELARK_XVFB_PID:-}" ] && desk=(explorer /desktop=Echolark,1024x768)

if [ "$demo" = 1 ]; then
  "$root/scripts/demo-library.sh" "$WINEPREFIX/drive_c/EcholarkDemo"
  fakemirc=$(winepath -w "$win/tools/fakemirc/fakemirc.exe")
  wine "$win/tools/demosetup/demosetup.exe" 'C:\EcholarkDemo' -mirc "$fakemirc"
  wine "${desk[@]}" "$win/tools/fakemirc/fakemirc.exe" -mirc -demo 'C:\EcholarkDemo\Elark32.cat' &
  sleep 2
  cat <<'EOF'

The demo is ready: Echolark is linked to the stand-in mIRC, whose window lists every command
line Echolark sends. Your library is in C:\EcholarkDemo (WAV and MID files), the database is made.
  1. Click the speaker button ("Toggle Play Mode"): play mode starts.
  2. Click the play triangle ("Play Random Sound"): a "/sound" line reaches the stand-in.
     The note button ("Select Sound to Play") lists every sound; double-click one to play it.
     The computer button ("Local Play") plays to yourself only; the lock ("Channel Lock") picks
     a channel.
  3. About 15 seconds after the start, "dave" plays applause.wav, which you lack. In play mode
     the catch list collects it: open it with the list button ("Show Catch List"), select the
     entry and click the net ("Catch Sounds"): the stand-in receives "!dave applause.wav".
  Hover over any button for its name. Close the toolbar window to end the demo.

EOF
fi
echo "Starting Echolark (display $DISPLAY, prefix $WINEPREFIX)"
wine "${desk[@]}" "$win/Elark32.exe"
if [ "$demo" = 1 ]; then
  wine "$win/tools/fakemirc/fakemirc.exe" -mirc -ctl quit >/dev/null 2>&1 || true
fi
