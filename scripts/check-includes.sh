#!/usr/bin/env bash
# Checks the include rules between the layers (docs/ARCHITECTURE.md) and fails when one is
# broken, naming the file and line:
#   - the store (src/store) and the text module (src/text) include nothing of core, the
#     Win32 adapters or the app;
#   - core, the store and the text module never include <windows.h> (only src/win32 and src/app do);
#   - a subsystem folder of core (catch, config, database, help, hotkeys, play) never includes another
#     one's headers, nor the shell's;
#   - the ports include nothing of the program but other ports; the window model (ui) only
#     ports and the text module; the shared helpers only settings, ports, the top of core and
#     text; the services no subsystem and not the shell;
#   - only Application holds the services whole: no other file of core includes
#     services/Services.h (windows, modules and controllers take the roles of services/Roles.h);
# Usage: scripts/check-includes.sh [REPORT.xml]   (a GoogleTest-style report for ./test.sh)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
report=${1:-}
subsystems=(catch config database help hotkeys play)
cases=()   # "name|offences" (offences empty when the rule holds)
failed=0

# Lines of the files under a folder that include what the pattern matches.
offences() {
  local folder=$1 pattern=$2
  grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" \
    "$root/$folder" 2>/dev/null | sed "s|^$root/||"
}
rule() {
  local name=$1 found=$2
  cases+=("$name")
  if [ -n "$found" ]; then
    failed=1
    echo "include rule broken: $name" >&2
    sed 's/^/  /' <<<"$found" >&2
    printf '%s\n' "$found" > "$tmp/$(( ${#cases[@]} - 1 ))"
  fi
}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

for layer in store text; do
  rule "${layer}IncludesNothingOfCoreWin32OrApp" "$(offences "src/$layer" 'core/|win32/|app/')"
done
for layer in core store text; do
  rule "${layer}IncludesNoWindowsHeader" "$(offences "src/$layer" '[Ww]indows\.h')"
done
for s in "${subsystems[@]}"; do
  others=$(printf '%s\n' "${subsystems[@]}" shell | grep -vx "$s" | paste -sd'|')
  rule "${s}IncludesNoOtherSubsystem" "$(offences "src/core/$s" "core/($others)/")"
done

# Everything under src/ but what the pattern allows (as "core/ports/" or "text/").
others_than() {
  local folder=$1 allowed=$2
  offences "$folder" '(core|store|text|win32|app)/' | grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)"
}
rule "portsIncludeOnlyPorts" "$(others_than src/core/ports 'core/ports/')"
rule "uiIncludesOnlyPortsAndText" "$(others_than src/core/ui 'core/ui/|core/ports/|text/')"
rule "sharedIncludesOnlySettingsPortsAndText" \
  "$(others_than src/core/shared 'core/shared/|core/settings/|core/ports/|core/[A-Za-z]+\.h|text/')"
rule "servicesIncludeNoSubsystemNorShell" \
  "$(offences src/core/services "core/($(printf '%s|' "${subsystems[@]}")shell)/")"

rule "onlyApplicationHoldsTheServicesWhole" \
  "$(offences src/core 'core/services/Services\.h' | grep -vE '^src/core/(shell/Application|services/Services)\.(h|cpp):')"

if [ -n "$report" ]; then
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<testsuites><testsuite name="IncludeRules">'
    for i in "${!cases[@]}"; do
      if [ -f "$tmp/$i" ]; then
        printf '  <testcase name="%s" classname="IncludeRules">\n    <failure message="%s"/>\n  </testcase>\n' \
          "${cases[$i]}" "$(head -1 "$tmp/$i" | sed 's/&/\&amp;/g; s/"/\&quot;/g; s/</\&lt;/g; s/>/\&gt;/g')"
      else
        echo "  <testcase name=\"${cases[$i]}\" classname=\"IncludeRules\" />"
      fi
    done
    echo '</testsuite></testsuites>'
  } > "$report"
fi
[ $failed = 0 ] && echo "include rules: ${#cases[@]} checked, all hold"
exit $failed
