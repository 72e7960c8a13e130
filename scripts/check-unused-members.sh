#!/usr/bin/env bash
# Fails when a class of the program's portable part (core, the store, the text module) keeps a
# private member it never uses: a role or port taken in the constructor and stored, then
# forgotten, tells a reader the class depends on what it does not. clang's
# -Wunused-private-field names them; this is a syntax-only pass, nothing is built.
# Usage: scripts/check-unused-members.sh [REPORT.xml]   (a GoogleTest-style report for ./test.sh)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
report=${1:-}
clang=$(command -v clang++ || true)
if [ -z "$clang" ]; then echo "clang++ is missing (scripts/deps.sh installs it)" >&2; exit 1; fi
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cd "$root"
# The sources in the batches the build compiles them in (CMake's unity files of the sanitized
# build, when it has been configured): a header is read once per batch, not once per file.
# Only the program's own batches as the build now compiles them (not the tests' or the
# benchmarks', nor those a build folder kept from an earlier layout).
cc="$root/build/asan/compile_commands.json"
batches=""
if [ -f "$cc" ]; then
  batches=$(grep -o '"file": *"[^"]*/Unity/unity_[0-9]*_cxx\.cxx"' "$cc" | sed 's/.*"\([^"]*\)"$/\1/' | sort -u |
            while read -r b; do [ -f "$b" ] && grep -q "\"$root/src/" "$b" && ! grep -qE "\"$root/(tests|bench)/" "$b" && echo "$b"; done)
fi
if [ -n "$batches" ]; then
  printf '%s\n' $batches > "$tmp/files"
  sources=$(grep -ho '"[^"]*\.cpp"' $batches | tr -d '"' | sed "s|^$root/||" | sort -u)
  # Files added since the build was configured are read on their own.
  missing=$(comm -23 <(find src/core src/store src/text -name '*.cpp' | sort) <(grep '^src/' <<<"$sources" | sort))
  [ -z "$missing" ] || printf '%s\n' $missing >> "$tmp/files"
else
  find src/core src/store src/text -name '*.cpp' | sort > "$tmp/files"
fi
# Each file on its own; the warnings of a header come once per file that includes it.
xargs -P "$(nproc)" -I{} sh -c \
  'out=$("$0" -std=c++20 -fsyntax-only -Wno-everything -Wunused-private-field -Isrc "$1" 2>&1); [ -z "$out" ] || printf "%s\n" "$out" > "$2/$(echo "$1" | tr / _).log"' \
  "$clang" {} "$tmp" < "$tmp/files"
grep -h "warning: private field" "$tmp"/*.log 2>/dev/null | sed "s|^$root/||" | sort -u > "$tmp/found"
errors=$(grep -h "error:" "$tmp"/*.log 2>/dev/null | head -5)
failed=0
if [ -n "$errors" ]; then
  echo "the syntax pass could not read the sources:" >&2; echo "$errors" >&2; failed=1
fi
if [ -s "$tmp/found" ]; then
  echo "members stored and never used:" >&2; sed 's/^/  /' "$tmp/found" >&2; failed=1
fi
if [ -n "$report" ]; then
  esc() { sed 's/&/\&amp;/g; s/"/\&quot;/g; s/</\&lt;/g; s/>/\&gt;/g'; }
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<testsuites><testsuite name="UnusedMembers">'
    if [ -n "$errors" ]; then
      printf '  <testcase name="SourcesParse" classname="UnusedMembers">\n    <failure message="%s"/>\n  </testcase>\n' "$(head -1 <<<"$errors" | esc)"
    else
      echo '  <testcase name="SourcesParse" classname="UnusedMembers" />'
    fi
    if [ -s "$tmp/found" ]; then
      printf '  <testcase name="EveryStoredMemberIsUsed" classname="UnusedMembers">\n    <failure message="%s"/>\n  </testcase>\n' "$(head -1 "$tmp/found" | esc)"
    else
      echo '  <testcase name="EveryStoredMemberIsUsed" classname="UnusedMembers" />'
    fi
    echo '</testsuite></testsuites>'
  } > "$report"
fi
[ $failed = 0 ] && echo "unused members: $(wc -l < "$tmp/files") translation units read, none found"
exit $failed
