# Sourced: sets up Wine for Echolark. Its functions work on WINEPREFIX, which the caller sets
# (or elark_own_prefix makes).
# Starts Xvfb when there is no display and makes sure the prefix exists.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# Without a sound card, sound goes to ALSA's null device so that media devices play (silently).
if ! grep -qs '^ *[0-9]' /proc/asound/cards && [ -z "${ALSA_CONFIG_PATH:-}" ] && [ -f /usr/share/alsa/alsa.conf ]; then
  export ALSA_CONFIG_PATH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/alsa-null.conf"
fi
elark_start_display() {
  if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    local n
    for n in $(seq 90 130); do
      [ -e "/tmp/.X$n-lock" ] && continue
      Xvfb ":$n" -screen 0 "${ELARK_SCREEN:-1280x1024}x24" -nolisten tcp >/dev/null 2>&1 &
      ELARK_XVFB_PID=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
      # The display is ours only when our own server holds its lock: two runs starting at once
      # can pick the same number, and the one whose server lost must not work on the other's.
      if xdpyinfo >/dev/null 2>&1 && [ "$(tr -d ' \n' < "/tmp/.X$n-lock" 2>/dev/null)" = "$ELARK_XVFB_PID" ]; then
        return 0
      fi
      kill "$ELARK_XVFB_PID" 2>/dev/null || true
    done
    echo "Could not start Xvfb" >&2; return 1
  fi
}
elark_stop_display() {
  [ -n "${ELARK_XVFB_PID:-}" ] && kill "$ELARK_XVFB_PID" 2>/dev/null || true
}
elark_init_prefix() {
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  # Wine's own fonts (Debian's fonts-wine) are not found where the package puts them; in
  # the prefix's Fonts folder they are, and caption buttons and dialogs look as on Windows.
  if [ -d /usr/share/wine/fonts ] && [ -d "$WINEPREFIX/drive_c/windows/Fonts" ]; then
    cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
}

# Test prefixes. A clean prefix is made once (wineboot) and kept as a template, by default in
# build/wine-template (ELARK_WINE_TEMPLATE), made again when Wine changes; each test run gets a
# copy of it, marked as made by the test runner (the tests that delete the program's settings
# run only in a prefix with this marker, C:\.elark-test-prefix).
elark_template_prefix() {
  local tpl=${ELARK_WINE_TEMPLATE:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/wine-template}
  local stamp
  stamp="$(wine --version 2>/dev/null) $WINEARCH"
  if [ ! -f "$tpl/system.reg" ] || [ "$(cat "$tpl/.elark-template" 2>/dev/null)" != "$stamp" ]; then
    local tmp="$tpl.new.$$"
    rm -rf "$tmp"; mkdir -p "$tmp"
    echo "Making a clean Wine prefix (kept in $tpl, copied for each test run)"
    ( export WINEPREFIX="$tmp"; elark_init_prefix; wineserver -w || true )
    [ -f "$tmp/system.reg" ] || { echo "wineboot made no prefix in $tmp" >&2; rm -rf "$tmp"; return 1; }
    echo "$stamp" > "$tmp/.elark-template"
    rm -rf "$tpl"; mv "$tmp" "$tpl"
  fi
  ELARK_WINE_TEMPLATE=$tpl
}
# Makes WINEPREFIX (an empty or missing folder) a marked copy of the clean template.
elark_test_prefix() {
  elark_template_prefix || return 1
  mkdir -p "$WINEPREFIX"
  cp -a "$ELARK_WINE_TEMPLATE/." "$WINEPREFIX/" || return 1
  rm -f "$WINEPREFIX/.elark-template"
  echo "made by Echolark's test runner; the tests may delete Echolark's settings here" \
    > "$WINEPREFIX/drive_c/.elark-test-prefix"
  # A stand-in for the desktop's browser: Wine's winebrowser hands pages and addresses to
  # xdg-open, which here only writes what it was given, one line each, to ELARK_BROWSER_LOG.
  mkdir -p "$WINEPREFIX/elark-bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "$ELARK_BROWSER_LOG"\n' > "$WINEPREFIX/elark-bin/xdg-open"
  chmod +x "$WINEPREFIX/elark-bin/xdg-open"
  export ELARK_BROWSER_LOG="$WINEPREFIX/elark-browser.log"
  export PATH="$WINEPREFIX/elark-bin:$PATH"
}
# For a script that works in a Wine prefix of its own (WINEPREFIX is then unset here): a new
# marked copy of the clean prefix in a folder made from the template given ("/tmp/name"), on
# the display in DISPLAY or an Xvfb of its own; Wine, the display and the prefix go when the
# script exits.
elark_own_prefix() {
  export WINEPREFIX
  WINEPREFIX=$(mktemp -d "$1.XXXXXX") || return 1
  elark_start_display || return 1
  trap 'wineserver -k >/dev/null 2>&1 || true; elark_stop_display; rm -rf "$WINEPREFIX"' EXIT
  elark_test_prefix
}
# The native helpers the end-to-end tests start through Wine's start /unix: xdnd_drop drops
# files onto a window as a file manager's drag does on X; many_files fills a folder with
# hard links. Built beside the Windows build.
elark_build_native_tools() {
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  mkdir -p "$here/build/native-tools" &&
    cc -O2 -Wall -o "$here/build/native-tools/xdnd_drop" "$here/tools/xdnd-drop/xdnd_drop.c" -lX11 &&
    cc -O2 -Wall -o "$here/build/native-tools/many_files" "$here/tools/many-files/many_files.c"
}
