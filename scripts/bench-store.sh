#!/usr/bin/env bash
# Builds the record store's benchmarks against the SQLite amalgamation the exe ships and runs
# them: natively (Release), and built with mingw-w64 under Wine in a prefix of its own.
# Usage: scripts/bench-store.sh [native|wine|all] [create search scale tuning ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
where=${1:-all}; shift || true
benches=("$@"); [ ${#benches[@]} -gt 0 ] || benches=(create search tuning scale)
sqlite="$root/build/third_party/sqlite"
"$root/scripts/fetch-sqlite.sh" "$sqlite"

native() {
  local out="$root/build/bench"
  cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DELARK_SQLITE_DIR="$sqlite" >/dev/null
  cmake --build "$out" --target "${benches[@]/#/elark_bench_store_}"
  for b in "${benches[@]}"; do echo; echo "=== store $b (native) ==="; "$out/elark_bench_store_$b"; done
}

# The same flags as the Windows Release build of the exe (see CMakeLists.txt).
wine_build() {
  local out="$root/build/bench-windows" cxx=x86_64-w64-mingw32-g++-posix cc=x86_64-w64-mingw32-gcc-posix
  local defs=(-DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0601 -O3 -DNDEBUG)
  mkdir -p "$out"
  if [ ! -f "$out/sqlite3.o" ] || [ "$sqlite/sqlite3.c" -nt "$out/sqlite3.o" ]; then
    echo "compiling the SQLite amalgamation with mingw-w64"
    $cc "${defs[@]}" -w -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0 \
      -c "$sqlite/sqlite3.c" -o "$out/sqlite3.o"
  fi
  local objs=("$out/sqlite3.o") src
  for src in "$root"/src/store/*.cpp; do
    local obj="$out/$(basename "$src" .cpp).o"
    $cxx -std=c++20 "${defs[@]}" -Wall -Wextra -I"$root/src" -I"$sqlite" -c "$src" -o "$obj"
    objs+=("$obj")
  done
  for b in "${benches[@]}"; do
    $cxx -std=c++20 "${defs[@]}" -I"$root/src" -I"$sqlite" "$root/bench/store_${b}_bench.cpp" "${objs[@]}" \
      -static -static-libgcc -static-libstdc++ -lpsapi -o "$out/elark_bench_store_$b.exe"
  done
}

wine_run() {
  wine_build
  export WINEPREFIX=${ELARK_BENCH_WINEPREFIX:-/tmp/elark-bench-wine-$(id -u)}
  # shellcheck source=scripts/wine-env.sh
  source "$root/scripts/wine-env.sh"
  elark_start_display
  elark_init_prefix
  for b in "${benches[@]}"; do
    echo; echo "=== store $b (Wine) ==="
    wine "$root/build/bench-windows/elark_bench_store_$b.exe"
  done
  wineserver -k >/dev/null 2>&1 || true
  elark_stop_display
}

case "$where" in
  native) native ;;
  wine) wine_run ;;
  all) native; wine_run ;;
  *) echo "usage: $0 [native|wine|all] [benchmarks...]" >&2; exit 2 ;;
esac
