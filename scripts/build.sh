#!/usr/bin/env bash
# Builds the native tests (plain and sanitized) and the Windows exe and tests.
# Usage: scripts/build.sh [native|asan|windows|all] [TARGET...]
#   TARGETs build only those, e.g. Elark32 for ./run.sh or elark_unit_tests for ./test.sh --quick.
#   Benchmarks are not built by default: name them (see CMakeLists.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-all}
shift || true
targets=()
for t in "$@"; do targets+=(--target "$t"); done
jobs=$(nproc)
# ccache, when the machine has it, makes rebuilds in other checkouts cheap.
# Paths are made relative to the checkout (CCACHE_BASEDIR, and in debug information
# -fdebug-prefix-map), so that another clone of the same sources hits the same cache entries.
launcher=()
prefixmap=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root"
  prefixmap=(-DCMAKE_C_FLAGS="-fdebug-prefix-map=$root=." -DCMAKE_CXX_FLAGS="-fdebug-prefix-map=$root=.")
fi
native() {
  cmake -S "$root" -B "$root/build/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" "${prefixmap[@]}" >/dev/null
  cmake --build "$root/build/native" -j "$jobs" "${targets[@]}"
}
asan() {
  cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DELARK_SANITIZE=ON "${launcher[@]}" "${prefixmap[@]}" >/dev/null
  cmake --build "$root/build/asan" -j "$jobs" "${targets[@]}"
}
windows() {
  "$root/scripts/fetch-sqlite.sh" "$root/build/third_party/sqlite"
  cmake -S "$root" -B "$root/build/windows" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DELARK_SQLITE_DIR="$root/build/third_party/sqlite" >/dev/null
  cmake --build "$root/build/windows" -j "$jobs" "${targets[@]}"
}
case "$what" in
  native) native ;; asan) asan ;; windows) windows ;;
  all) native; asan; windows ;;
  *) echo "unknown build: $what" >&2; exit 2 ;;
esac
