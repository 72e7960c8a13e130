#!/usr/bin/env bash
# Installs, on a Debian machine, whatever the build and the tests need and is missing.
set -euo pipefail
need=()
want() { need+=("$1"); }
command -v cmake >/dev/null || want cmake
command -v ninja >/dev/null || want ninja-build
command -v g++ >/dev/null || want g++
command -v clang++ >/dev/null || want clang   # names members stored and never used (scripts/check-unused-members.sh)
[ -f /usr/src/googletest/CMakeLists.txt ] || want googletest
[ -f /usr/include/sqlite3.h ] || want libsqlite3-dev
[ -f /usr/include/X11/Xlib.h ] || want libx11-dev   # the end-to-end tests' drop tool (tools/xdnd-drop)
command -v x86_64-w64-mingw32-g++-posix >/dev/null || want g++-mingw-w64-x86-64-posix
command -v wine >/dev/null || want wine
[ -x /usr/lib/wine/wine64 ] || want wine64
command -v Xvfb >/dev/null || want xvfb
command -v xdpyinfo >/dev/null || want x11-utils
command -v chmcmd >/dev/null || want fp-utils   # compiles the help file (chmcmd; chmls lists it)
# Wine's own fonts (marlett for the caption buttons, tahoma for the dialogs), so windows
# look as they do on Windows.
[ -f /usr/share/wine/fonts/marlett.ttf ] || want fonts-wine
command -v npm >/dev/null || want npm   # fetches the SQLite amalgamation for the Windows build
for p in makensis:nsis zip:zip unzip:unzip python3:python3-minimal; do command -v "${p%%:*}" >/dev/null || want "${p#*:}"; done  # the downloads (scripts/package.sh)
# The demo's spoken sounds (./run.sh --demo).
if [ "${1:-}" = "--demo" ]; then command -v espeak-ng >/dev/null || want espeak-ng; fi
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"
fi
