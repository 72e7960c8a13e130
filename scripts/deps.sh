#!/usr/bin/env bash
# Installs, on a Debian machine, whatever the build and the tests need and is missing.
set -euo pipefail
need=()
for p in cmake ninja-build g++ libgtest-dev libgmock-dev googletest libsqlite3-dev \
         g++-mingw-w64-x86-64-posix wine wine64 xvfb x11-utils imagemagick npm xauth; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"
fi
