#!/usr/bin/env bash
# Builds everything and runs every test: the native unit tests (plain, then with
# AddressSanitizer and UndefinedBehaviorSanitizer), then under Wine in a fresh prefix
# the Windows build of the unit tests, the Win32 adapter tests and the end-to-end tests.
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

"$root/scripts/deps.sh" || { echo "installing dependencies failed"; exit 1; }
"$root/scripts/build.sh" all || { echo "build failed"; exit 1; }

results="$root/build/results"
rm -rf "$results"; mkdir -p "$results"
status=0
runs=()

# Runs one test binary; its XML report lands in $results/<name>.xml.
run_suite() {
  local name=$1; shift
  echo; echo "=== $name ==="
  if ! "$@"; then status=1; fi
  runs+=("$name")
}

# The help file beside the exe holds every page of docs/help (listed with chmls).
help_file_check() {
  local chm="$root/build/windows/Elark32.chm" xml="$results/help-file.xml" listing page ok=0
  listing=$(chmls list "$chm" 2>/dev/null) || { echo "cannot list $chm"; ok=1; }
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<testsuites><testsuite name="HelpFile">'
    for page in "$root"/docs/help/*.htm; do
      page=$(basename "$page")
      if grep -q " /$page\$" <<<"$listing"; then
        echo "  <testcase name=\"$page\" classname=\"HelpFile\" />"
      else
        printf '  <testcase name="%s" classname="HelpFile">\n    <failure message="not in Elark32.chm"/>\n  </testcase>\n' "$page"
        echo "help file lacks $page" >&2; ok=1
      fi
    done
    echo '</testsuite></testsuites>'
  } > "$xml"
  return $ok
}
run_suite help-file help_file_check

run_suite native "$root/build/native/elark_unit_tests" --gtest_output="xml:$results/native.xml"

# A short run of the store's crash campaign (bench/store_crash_campaign.cpp; run it with more
# kills on demand): real store work killed at random moments must leave whole databases.
echo; echo "=== store crash campaign (short run) ==="
campaign="failed"
if "$root/build/native/elark_store_crash" --kills 60; then campaign="passed"; else status=1; fi
# A short seeded run of the auto-catch log fuzz (bench/catch_fuzz.cpp; run it longer on
# demand): random logs must come through the reader whole, in order and once.
echo; echo "=== catch log fuzz (short run) ==="
fuzz="failed"
if "$root/build/native/elark_catch_fuzz" --seed 1 --inputs 200; then fuzz="passed"; else status=1; fi
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite native-sanitized "$root/build/asan/elark_unit_tests" --gtest_output="xml:$results/native-sanitized.xml"

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/elark-test-wine.XXXXXX)
source "$root/scripts/wine-env.sh"
elark_start_display || exit 1
echo; echo "Preparing a fresh Wine prefix in $WINEPREFIX"
elark_init_prefix
win="$root/build/windows"
pushd "$results" >/dev/null
run_suite wine-unit wine "$win/elark_unit_tests.exe" --gtest_output=xml:wine-unit.xml
[ -f "$win/elark_win32_tests.exe" ] && run_suite wine-win32 wine "$win/elark_win32_tests.exe" --gtest_output=xml:wine-win32.xml
[ -f "$win/elark_e2e_tests.exe" ] && ELARK_BUILD="$win" run_suite wine-e2e wine "$win/elark_e2e_tests.exe" --gtest_output=xml:wine-e2e.xml
popd >/dev/null
wineserver -k >/dev/null 2>&1 || true
elark_stop_display
rm -rf "$WINEPREFIX"
# The downloads: packaged, then installed, run and uninstalled in a Wine prefix of their own.
run_suite install "$root/scripts/test-install.sh" "$results/install.xml"

# One summary over every run, from the XML reports.
echo; echo "=== summary ==="
total_pass=0; total_fail=0; total_skip=0
for xml in "$results"/*.xml; do
  [ -f "$xml" ] || continue
  read -r pass fail skip < <(awk '
    /<testcase /  { n++; cur=1; if ($0 ~ /result="skipped"/) { s++; cur=0 } if ($0 ~ /\/>[[:space:]]*$/) { if (cur) p++; cur=0 } next }
    /<failure/    { if (cur) { f++; cur=0 } next }
    /<\/testcase>/ { if (cur) p++; cur=0 }
    END { printf "%d %d %d\n", p, f, s }' "$xml")
  printf '%-18s %5d passed, %d failed, %d skipped\n' "$(basename "$xml" .xml):" "$pass" "$fail" "$skip"
  total_pass=$((total_pass + pass)); total_fail=$((total_fail + fail)); total_skip=$((total_skip + skip))
done
for name in "${runs[@]}"; do
  if [ ! -f "$results/$name.xml" ]; then
    echo "$name: no report (the run crashed before finishing)"; status=1; total_fail=$((total_fail + 1))
  fi
done
echo "store crash campaign: $campaign"
echo "catch log fuzz: $fuzz"
echo "$total_pass passed, $total_fail failed, $total_skip skipped"
exit $status
