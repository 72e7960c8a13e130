#!/usr/bin/env bash
# Builds the Release exe and its help file and makes the two downloads for Windows users in dist/:
#   Echolark-<version>-portable.zip   the program, its help (the .chm and its pages in help\),
#                                     README, LICENSE and third-party notices
#   Echolark-<version>-setup.exe      the per-user installer (NSIS; packaging/Echolark.nsi)
# <version> is read from the exe's version information (src/core/VersionInfo.h, the same
# numbers the about window shows); the zip's, the installer's and its uninstall entry's
# versions are that one, and this script checks what it made against it.
# Usage: scripts/package.sh [--no-build]   (--no-build packs what build/windows already holds)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=1
[ "${1:-}" = "--no-build" ] && build=0

if [ $build = 1 ]; then
  "$root/scripts/deps.sh"
  "$root/scripts/build.sh" windows Elark32
fi
win="$root/build/windows"
exe="$win/Elark32.exe"
chm="$win/Elark32.chm"
for f in "$exe" "$chm" "$win/help/index.htm"; do [ -f "$f" ] || { echo "package: $f is missing; build it first" >&2; exit 1; }; done

fail() { echo "package: $*" >&2; exit 1; }
field() { python3 "$root/scripts/pe-version.py" "$1" "$2"; }

# The version, and its agreement within the exe: the text and the fixed numbers.
version=$(field "$exe" ProductVersion) || fail "no version in $exe"
[[ $version =~ ^([0-9]+)\.([0-9]+)$ ]] || fail "the exe's version \"$version\" is not major.minor"
major=$((10#${BASH_REMATCH[1]})); minor=$((10#${BASH_REMATCH[2]}))
[ "$(field "$exe" FileVersion)" = "$version" ] || fail "the exe's FileVersion differs from its ProductVersion $version"
for fixed in FixedFileVersion FixedProductVersion; do
  [ "$(field "$exe" $fixed)" = "$major.$minor.0.0" ] || fail "the exe's $fixed is not $major.$minor.0.0"
done
copyright=$(field "$exe" LegalCopyright) || fail "no copyright notice in $exe"
sqlite_version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$root/build/third_party/sqlite/sqlite3.h")
[ -n "$sqlite_version" ] || fail "cannot tell the SQLite version from build/third_party/sqlite/sqlite3.h"

dist="$root/dist"
stage="$root/build/package/Echolark-$version"
zip="$dist/Echolark-$version-portable.zip"
setup="$dist/Echolark-$version-setup.exe"
rm -rf "$stage"; mkdir -p "$stage" "$dist"
rm -f "$zip" "$setup"

# The files of both downloads: the exe without its symbols, text files with Windows line ends.
x86_64-w64-mingw32-strip -o "$stage/Elark32.exe" "$exe"
cp "$chm" "$stage/"
# The help's pages as files too: a browser shows them where the help viewer cannot (Wine
# without an HTML engine).
mkdir "$stage/help"
cp "$win"/help/*.htm "$win"/help/*.css "$stage/help/"
text() {
  sed -e "s|@VERSION@|$version|g" -e "s|@SQLITE_VERSION@|$sqlite_version|g" -e "s|@COPYRIGHT@|$copyright|g" \
      -e 's/\r$//' -e 's/$/\r/' "$root/packaging/$1" > "$stage/$1"
  if grep -q '@[A-Z_]*@' "$stage/$1"; then fail "$1 has a placeholder left"; fi
}
for t in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do text "$t"; done
files=(Elark32.exe Elark32.chm README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)
pages=$(cd "$stage" && ls help/*)

# The portable zip: the files at its top, to be unpacked into a folder of the user's choice.
(cd "$stage" && zip -q -X -D "$zip" "${files[@]}" $pages)

# The installer.
makensis -V2 -NOCD \
  -DVERSION="$version" -DVERSION_MAJOR="$major" -DVERSION_MINOR="$minor" \
  -DSTAGE="$stage" -DICON="$root/src/app/res/Elark32.ico" -DOUTFILE="$setup" \
  "$root/packaging/Echolark.nsi"

# What was made carries that version.
listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
wanted=$(printf '%s\n' "${files[@]}" $pages | sort | tr '\n' ' ')
[ "$listed" = "$wanted" ] || fail "the zip holds \"$listed\", not \"$wanted\""
check=$(mktemp -d); trap 'rm -rf "$check"' EXIT
unzip -q "$zip" Elark32.exe -d "$check"
[ "$(field "$check/Elark32.exe" ProductVersion)" = "$version" ] || fail "the zip's Elark32.exe is not version $version"
cmp -s "$check/Elark32.exe" "$stage/Elark32.exe" || fail "the zip's Elark32.exe is not the one staged"
[ "$(field "$setup" ProductVersion)" = "$version" ] || fail "the installer's version is not $version"
[ "$(field "$setup" FixedProductVersion)" = "$major.$minor.0.0" ] || fail "the installer's fixed version is not $major.$minor.0.0"

echo "Echolark $version:"
unzip -l "$zip" | sed 's/^/  /'
ls -l "$zip" "$setup" | sed "s|$root/||"
