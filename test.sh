#!/usr/bin/env bash
# Builds what the tests need and runs every test: the native unit tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, short runs of the store's crash campaign and of the catch log
# fuzz, then under Wine in a copy of a clean prefix the Windows build of the unit tests and the
# Win32 adapter tests, with the end-to-end tests (in shards) and the installer's scenario beside
# them, each in a prefix and on a display of its own.
#
# Usage: ./test.sh           every test (what CI runs)
#        ./test.sh --quick   the unit suites, sanitized, natively: for working between full runs
# Each stage prints its time; the summary ends with all of them.
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
quick=0
[ "${1:-}" = "--quick" ] && quick=1

results="$root/build/results"
status=0
runs=()
stages=()
stage_start=0 stage_name=""

# Stages: each prints its name when it begins and its time when the next begins.
stage() {
  stage_end
  stage_name=$1 stage_start=$(date +%s)
  echo; echo "##### $stage_name"
}
stage_end() {
  [ -n "$stage_name" ] || return 0
  local took=$(( $(date +%s) - stage_start ))
  stages+=("$(printf '%-22s %4d:%02d' "$stage_name" $((took / 60)) $((took % 60)))")
  echo "##### $stage_name took ${took}s"
  stage_name=""
}
all_start=$(date +%s)
print_times() {
  stage_end
  local took=$(( $(date +%s) - all_start ))
  echo; echo "=== time per stage (m:ss) ==="
  printf '%s\n' "${stages[@]}"
  printf '%-22s %4d:%02d\n' "total" $((took / 60)) $((took % 60))
}

# Runs one test binary; its XML report lands in $results/<name>.xml.
run_suite() {
  local name=$1; shift
  echo; echo "=== $name ==="
  if ! "$@"; then status=1; fi
  runs+=("$name")
}

# One summary over every run, from the XML reports.
summary() {
  echo; echo "=== summary ==="
  local total_pass=0 total_fail=0 total_skip=0 xml name pass fail skip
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
  [ $quick = 1 ] || echo "store crash campaign: $campaign"
  [ $quick = 1 ] || echo "catch log fuzz: $fuzz"
  echo "$total_pass passed, $total_fail failed, $total_skip skipped"
  local shot
  for shot in "$results"/failed-*.bmp; do
    [ -f "$shot" ] && echo "the screen at a failure: $shot"
  done
  return 0
}

stage deps
"$root/scripts/deps.sh" || { echo "installing dependencies failed"; exit 1; }
rm -rf "$results"; mkdir -p "$results"

# The include rules between the layers (a second, so first).
stage include-rules
run_suite include-rules "$root/scripts/check-includes.sh" "$results/include-rules.xml"


# Natively one build, sanitized: the unit tests, and the two benchmarks that run here.
stage build-native
native_targets=(elark_unit_tests)
[ $quick = 1 ] || native_targets+=(elark_store_crash elark_catch_fuzz)
nice "$root/scripts/build.sh" asan "${native_targets[@]}" || { echo "build failed"; exit 1; }

# Members a class stores and never uses (clang, syntax only, on the batches just built).
stage unused-members
run_suite unused-members nice "$root/scripts/check-unused-members.sh" "$results/unused-members.xml"

stage native-sanitized
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite native-sanitized "$root/build/asan/elark_unit_tests" --gtest_output="xml:$results/native-sanitized.xml"

if [ $quick = 1 ]; then
  summary
  print_times
  exit $status
fi

# A short run of the store's crash campaign (bench/store_crash_campaign.cpp; run it with more
# kills on demand): real store work killed at random moments must leave whole databases.
stage store-crash
campaign="failed"
if "$root/build/asan/elark_store_crash" --kills 60; then campaign="passed"; else status=1; fi
# A short seeded run of the auto-catch log fuzz (bench/catch_fuzz.cpp; run it longer on
# demand): random logs must come through the reader whole, in order and once.
stage catch-fuzz
fuzz="failed"
if "$root/build/asan/elark_catch_fuzz" --seed 1 --inputs 200; then fuzz="passed"; else status=1; fi

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/elark-test-wine.XXXXXX)
source "$root/scripts/wine-env.sh"
elark_start_display || exit 1
# The clean prefix is made (once: it is kept) while the Windows build runs.
stage build-windows
( elark_template_prefix > "$results/wine-template.log" 2>&1 ) &
template_pid=$!
nice "$root/scripts/build.sh" windows || { echo "build failed"; kill "$template_pid" 2>/dev/null; exit 1; }
elark_build_native_tools || { echo "native tools failed to build"; kill "$template_pid" 2>/dev/null; exit 1; }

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

stage wine-prefix
wait "$template_pid" || { cat "$results/wine-template.log"; echo "making the clean Wine prefix failed"; exit 1; }
cat "$results/wine-template.log"
echo "A copy of the clean prefix in $WINEPREFIX"
elark_test_prefix || { echo "copying the Wine prefix failed"; exit 1; }
win="$root/build/windows"
pushd "$results" >/dev/null
# The end-to-end scenarios mostly wait on the program (its splash, its timers, mIRC's replies),
# so they run in shards side by side (ELARK_E2E_SHARDS, 4 by default): the first here after the
# other Wine suites, the others from the start, each in a prefix and on a display of its own.
shards=${ELARK_E2E_SHARDS:-4}
e2e_shard() {
  local index=$1 name=$2
  ELARK_BUILD="$win" GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$index \
    wine "$win/elark_e2e_tests.exe" --gtest_output="xml:$name.xml"
}
e2e_others=()
# The layout check among them leaves a picture of every window at every scale here.
rm -rf "$win/layout" "$root/build/layout"
if [ -f "$win/elark_e2e_tests.exe" ]; then
  main_display=$DISPLAY main_xvfb=${ELARK_XVFB_PID:-}
  for ((i = 1; i < shards; i++)); do
    # Displays are started one after another, so that each finds a free number.
    unset DISPLAY; ELARK_XVFB_PID=""
    elark_start_display || { echo "no display for e2e shard $i"; exit 1; }
    (
      export WINEPREFIX
      WINEPREFIX=$(mktemp -d /tmp/elark-test-wine.XXXXXX)
      trap 'wineserver -k >/dev/null 2>&1; rm -rf "$WINEPREFIX"; elark_stop_display' EXIT
      elark_test_prefix && e2e_shard "$i" "wine-e2e-$((i + 1))"
    ) > "$results/wine-e2e-$((i + 1)).log" 2>&1 &
    e2e_others+=("$!")
    runs+=("wine-e2e-$((i + 1))")
  done
  export DISPLAY=$main_display; ELARK_XVFB_PID=$main_xvfb
fi
# The downloads: packaged, then installed, run and uninstalled in a Wine prefix of their own and
# on a display of their own, beside the rest (started after the shards' displays).
( unset DISPLAY; ELARK_XVFB_PID=""; "$root/scripts/test-install.sh" "$results/install.xml" ) \
  > "$results/install.log" 2>&1 &
install_pid=$!
runs+=(install)
stage wine-unit
run_suite wine-unit wine "$win/elark_unit_tests.exe" --gtest_output=xml:wine-unit.xml
stage wine-win32
[ -f "$win/elark_win32_tests.exe" ] && run_suite wine-win32 wine "$win/elark_win32_tests.exe" --gtest_output=xml:wine-win32.xml
stage wine-e2e
if [ -f "$win/elark_e2e_tests.exe" ]; then
  run_suite wine-e2e e2e_shard 0 wine-e2e
  for ((i = 1; i < shards; i++)); do
    wait "${e2e_others[$((i - 1))]}" || status=1
    echo; echo "=== wine-e2e-$((i + 1)) (run beside) ==="
    cat "$results/wine-e2e-$((i + 1)).log"
  done
  "$root/scripts/layout-pictures.sh"
fi
popd >/dev/null
wineserver -k >/dev/null 2>&1 || true
rm -rf "$WINEPREFIX"
stage install
wait "$install_pid" || status=1
echo; echo "=== install (run beside) ==="
cat "$results/install.log"
elark_stop_display

summary
print_times
exit $status
