#!/usr/bin/env bash
# Builds Elark32.exe and starts it under Wine in a prefix of its own (~/.local/share/echolark/wine).
#
# --demo: a first look in a separate prefix (~/.local/share/echolark/demo-wine), which never
# touches your own settings: a small library of spoken words, tones and a tune, the WAV and MID
# types configured, the sound database created, and the stand-in mIRC started beside Echolark.
#
# --standin: your own prefix as above, with the stand-in mIRC (tools/fakemirc) started beside
# Echolark: without mIRC, "CONNECT" links to it and its window lists every line Echolark sends.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
demo=0 standin=0
for a in "$@"; do
  case "$a" in
    --demo) demo=1 ;;
    --standin) standin=1 ;;
    *) echo "usage: $0 [--demo | --standin]" >&2; exit 2 ;;
  esac
done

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
# Without a window manager (on a display of our own, Xvfb, or on a display where none runs)
# windows have no frames: a Wine desktop gives them theirs. A running window manager names its
# check window in the root window's _NET_SUPPORTING_WM_CHECK, and that window names itself.
window_manager_runs() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-fA-F]*' | head -1)
  [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -qi "$id"
}
# A program started in a Wine desktop that is already there (the stand-in's) runs on after
# wine returns: this waits for its Unix process, the one whose first word is the exe and whose
# environment names this prefix.
wait_for_program() {
  local exe=$1 pid="" p
  for _ in $(seq 150); do
    for p in /proc/[0-9]*; do
      [ "$({ tr '\0' '\n' < "$p/cmdline"; } 2>/dev/null | head -1)" = "$exe" ] || continue
      if { tr '\0' '\n' < "$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then pid=${p#/proc/}; break; fi
    done
    [ -n "$pid" ] && break
    sleep 0.2
  done
  [ -n "$pid" ] || return 0
  while [ -e "/proc/$pid" ]; do sleep 1; done
}
desk=()
if [ -n "${ELARK_XVFB_PID:-}" ] || ! window_manager_runs; then
  desk=(explorer /desktop=Echolark,1024x768)
  echo "No window manager runs on $DISPLAY: Echolark's windows open in a Wine desktop window"
fi

if [ "$demo" = 1 ]; then
  "$root/scripts/demo-library.sh" "$WINEPREFIX/drive_c/EcholarkDemo"
  fakemirc=$(winepath -w "$win/tools/fakemirc/fakemirc.exe")
  wine "$win/tools/demosetup/demosetup.exe" 'C:\EcholarkDemo' -mirc "$fakemirc"
  wine "${desk[@]}" "$win/tools/fakemirc/fakemirc.exe" -mirc -demo 'C:\EcholarkDemo\Elark32.cat' &
  sleep 2
  cat <<'EOF'

The demo is ready: Echolark is linked to the stand-in mIRC, whose window lists every command
line Echolark sends. Your library is in C:\EcholarkDemo (WAV and MID files), the database is made.
  1. Click the grey loudspeaker with sound waves ("Toggle Play Mode"; the white loudspeaker on
     blue is "About..."): play mode starts.
  2. Click the play triangle ("Play Random Sound"): a "/sound" line reaches the stand-in.
     The green musical note ("Select Sound to Play") lists every sound; double-click one to
     play it.
     The computer ("Local Play") plays to yourself only; the screen with a padlock ("Channel
     Lock") picks a channel.
  3. About 15 seconds after the start, "dave" plays applause.wav, which you lack. In play mode
     the catch list collects it: open it with the page of lines with a net on it ("Show Catch
     List"), select the entry and click the landing net ("Catch Sounds"): the stand-in receives
     "!dave applause.wav".
  Hover over any button for its name. Close the toolbar window to end the demo.

EOF
fi
if [ "$standin" = 1 ] && [ "$demo" = 0 ]; then
  wine "${desk[@]}" "$win/tools/fakemirc/fakemirc.exe" -mirc &
  sleep 2
  cat <<'EOF'

The stand-in mIRC runs beside Echolark: its window lists every command line Echolark sends.
Echolark links to it as it starts (the network plug is pressed; if not, click it, "Connect to
mIRC"); then play sounds as usual. The stand-in ends with Echolark.

EOF
fi
echo "Starting Echolark (display $DISPLAY, prefix $WINEPREFIX)"
wine "${desk[@]}" "$win/Elark32.exe"
if [ "$demo" = 1 ] || [ "$standin" = 1 ]; then
  # The stand-in's desktop was there first: wine returned at once.
  [ ${#desk[@]} -gt 0 ] && wait_for_program "$win/Elark32.exe"
  # The stand-in is told to quit from its own desktop, where its window is found.
  wine "${desk[@]}" "$win/tools/fakemirc/fakemirc.exe" -mirc -ctl quit >/dev/null 2>&1 || true
fi
