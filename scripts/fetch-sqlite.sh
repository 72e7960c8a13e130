#!/usr/bin/env bash
# Fetches the SQLite amalgamation for the Windows build: taken from the npm package
# better-sqlite3 (which ships it under deps/sqlite3), pinned by version and checked by hash.
set -euo pipefail
dest=${1:?usage: fetch-sqlite.sh DEST_DIR}
PKG=better-sqlite3@12.4.1               # SQLite 3.50.4
SHA_C=90b7189566ea710ee18361b25d893f5cda3fcf43033223a16384762f53e99a85
SHA_H=abd1514e0351f79393d1be882830afdb40a8099e8257f311f0bfdf8486f11bea
check() { echo "$SHA_C  $dest/sqlite3.c" | sha256sum -c --status && echo "$SHA_H  $dest/sqlite3.h" | sha256sum -c --status; }
if [ -f "$dest/sqlite3.c" ] && check; then exit 0; fi
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && npm pack --silent "$PKG" >/dev/null)
tar -xzf "$tmp"/better-sqlite3-*.tgz -C "$tmp" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
mkdir -p "$dest"
cp "$tmp/package/deps/sqlite3/sqlite3.c" "$tmp/package/deps/sqlite3/sqlite3.h" "$dest/"
if ! check; then
  echo "fetch-sqlite: hash mismatch for the SQLite amalgamation from $PKG" >&2
  rm -f "$dest/sqlite3.c" "$dest/sqlite3.h"; exit 1
fi
echo "SQLite amalgamation from $PKG checked and placed in $dest"
