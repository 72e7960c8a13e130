#!/usr/bin/env bash
# Latency benchmark: what a user waits for in the real Elark32.exe under Wine, on libraries of
# N sounds, each figure beside a baseline measured in the same run (bench/latency_bench.cpp).
# Usage: scripts/bench-latency.sh [sizes...]   (default 1000 100000 1000000)
#   For each size a world is made once and kept in ELARK_LATENCY_WORLDS (default
#   /tmp/elark-latency-worlds/N): N small WAV files (hard links to a few real ones) and the
#   database the program's own creation makes of them. Each run then works the program in a
#   fresh Wine prefix of its own, inside a Wine virtual desktop on an Xvfb of its own, and
#   prints one table. Not part of ./test.sh. ELARK_LATENCY_LIVE=0 runs it with the live library
#   off (its start-up reading of the folder then costs nothing). ELARK_LATENCY_WINELOG=file keeps
#   what Wine writes (with ELARK_TRACE=1 WINEDEBUG=+debugstr: the program's trace).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 100000 1000000)
worlds=${ELARK_LATENCY_WORLDS:-/tmp/elark-latency-worlds}
began=$(date +%s)

nice -n 10 "$root/scripts/build.sh" windows Elark32 fakemirc elark_bench_latency elark_bench_blank_window >/dev/null ||
  { echo "build failed" >&2; exit 1; }
win="$root/build/windows"

out=$(mktemp -d /tmp/elark-latency-out.XXXXXX)
unset DISPLAY  # a display of its own: nothing else's windows in the way of the input
source "$root/scripts/wine-env.sh"
elark_own_prefix /tmp/elark-latency-wine || exit 1
export ELARK_BUILD_WIN
ELARK_BUILD_WIN=$(winepath -w "$win")
bench=$(winepath -w "$win/elark_bench_latency.exe")

# Runs the benchmark program inside a Wine virtual desktop (without one, under a bare X
# server, Wine waits two seconds for each hidden window) and waits until all of it has ended.
in_desktop() {
  nice -n 10 wine explorer /desktop=Bench,1280x1024 "$bench" "$@" >/dev/null 2>>"${ELARK_LATENCY_WINELOG:-/dev/null}"
  wineserver -w
}

# The media folder of a world: N names "<word> <number>.wav", each a hard link to one of a few
# real 0.1 s PCM files (a file may have at most 65,000 links on ext4).
make_folder() {
  python3 - "$1" "$2" <<'PY'
import os, struct, sys
folder, n = sys.argv[1], int(sys.argv[2])
words = ("alarm applause bark beep bell bird boing buzz cheer chime chirp clap clock cough crash "
         "creak cymbal ding door drum echo engine fanfare flute gasp giggle gong growl harp hiccup "
         "honk horn howl hum kazoo knock laugh meow moo oink ping pop purr quack rain ring roar "
         "siren snore splash squeak tada thunder tick toot trumpet whistle whoosh wind yawn yodel zap zither").split()
samples = 800
pcm = bytes(128 + (20 if (i // 10) % 2 else -20) for i in range(samples))
wav = (b"RIFF" + struct.pack("<I", 36 + samples) + b"WAVEfmt " +
       struct.pack("<IHHIIHH", 16, 1, 1, 8000, 8000, 1, 8) + b"data" + struct.pack("<I", samples) + pcm)
source = None
for i in range(n):
    name = os.path.join(folder, "%s %d.wav" % (words[i % len(words)], i))
    if i % 50000 == 0:
        with open(name, "wb") as f:
            f.write(wav)
        source = name
    else:
        os.link(source, name)
PY
}

for n in "${sizes[@]}"; do
  world="$worlds/$n"
  mkdir -p "$out/$n"
  if [ ! -f "$world/.complete" ]; then
    echo "making the world of $n sounds in $world"
    t0=$(date +%s)
    rm -rf "$world"
    mkdir -p "$world/wav"
    make_folder "$world/wav" "$n" || exit 1
    t1=$(date +%s)
    in_desktop setup "$(winepath -w "$world")" 1 "$(winepath -w "$out/$n")"
    cat "$out/$n/setup-log.txt" 2>/dev/null
    grep -q "^created the database" "$out/$n/setup-log.txt" 2>/dev/null && [ -f "$world/Elark32.sdb" ] &&
      ! grep -q "does not hold" "$out/$n/setup-log.txt" || { echo "the database of $n was not made" >&2; exit 1; }
    touch "$world/.complete"
    echo "world of $n: files $((t1 - t0)) s, database $(($(date +%s) - t1)) s"
  else
    in_desktop setup "$(winepath -w "$world")" 0 "$(winepath -w "$out/$n")"
  fi
  starts=5 maintains=3
  [ "$n" -gt 100000 ] && starts=3 maintains=2
  echo "working the program on $n sounds"
  t0=$(date +%s)
  in_desktop run "$n" "$(winepath -w "$world")" "$(winepath -w "$out/$n")" "$starts" "$maintains"
  echo "  (took $(($(date +%s) - t0)) s; log: $out/$n/log.txt)"
  [ -f "$out/$n/results.txt" ] || { echo "no results for $n"; sed 's/^/  /' "$out/$n/log.txt" 2>/dev/null | tail -20; }
done

python3 - "$out" "${sizes[@]}" <<'PY'
import os, sys
out, sizes = sys.argv[1], [int(s) for s in sys.argv[2:]]
rows, values = {}, {}
for n in sizes:
    rows[n], values[n] = {}, {}
    path = os.path.join(out, str(n), "results.txt")
    if not os.path.exists(path):
        continue
    for line in open(path):
        f = line.split()
        if f[0] == "row":
            rows[n][f[1]] = (int(f[2]), float(f[3]), int(f[4]), int(f[5]))
        elif f[0] == "value":
            values[n][f[1]] = float(f[2])

def ms(v):
    if v >= 10000: return "%.1f s" % (v / 1000)
    if v >= 100: return "%.0f ms" % v
    return "%.1f ms" % v

def median(n, key):
    r = rows[n].get(key)
    return r[1] if r and r[0] > 0 else None

def cell(n, key, base=None):
    r = rows[n].get(key)
    if not r: return "-"
    count, med, timeouts, limit = r
    if count == 0:
        if key == "typeahead" and "typeahead_stopped_at" in values[n]:
            return "not reached in %s: stayed on entry {:,}".format(int(values[n]["typeahead_stopped_at"])) % ms(limit)
        return "timeout >%s" % ms(limit)
    text = ms(med)
    bases = base if isinstance(base, list) else ([base] if base else [])
    ratios = ["%.1f×" % (med / median(n, b)) for b in bases if median(n, b)]
    if ratios: text += " (" + ", ".join(ratios) + ")"
    if timeouts: text += " +%d timeout" % timeouts
    return text

def label(s): return "{:,}".format(s)
head = "| What the user does | " + " | ".join(label(s) for s in sizes) + " | baseline |"
print()
print(head)
print("|" + "---|" * (len(sizes) + 2))
def line(what, key, base, note):
    print("| %s | %s | %s |" % (what, " | ".join(cell(n, key, base) for n in sizes), note))

lo, hi = sizes[0], sizes[-1]
t_lo, t_hi = median(lo, "toggle"), median(hi, "toggle")
ratio = ("%s/%s = %.1f×" % (label(hi), label(lo), t_hi / t_lo)) if t_lo and t_hi and hi != lo else "n/a"
line("1. Toggle Play Mode, first time → chooser's list holds N, program answers", "toggle", None,
     "none; " + ratio + " (goal ≤10×, 1M < 0.5 s)")
line("2. Play Random Sound → line at the stand-in, the program settled (× bare poke, × connect+poke+end)", "play",
     ["poke_open", "poke_connect"], "rows 2a, 2b")
line("2a. baseline: bare DDE poke on an open conversation → line", "poke_open", None, "")
line("2b. baseline: connect + poke + terminate (raw DDE) → line", "poke_connect", None, "")
line("2c. the first Play Random Sound after play mode starts → line", "play_first", ["poke_open", "poke_connect"],
     "rows 2a, 2b (one a session)")
line("2d. the same right after the start, while the live library lists the folder on its thread", "play_start",
     ["poke_open", "poke_connect"], "rows 2a, 2b")
line("3. Open the chooser → shown and answering", "chooser", None, "none")
line("4. Type-ahead to a name near the end → selected (× one Down key)", "typeahead", "key_down",
     "row 4a (goal at 1M ≤2×)")
line("4a. Down arrow → selection moved (× 4e)", "key_down", "bare_key", "row 4e")
line("4b. one letter (the first of that name) → its first entry selected (× Down)", "typeahead_letter", "key_down",
     "row 4a")
line("4c. (cost inside) one LVM_GETNEXTITEM for the selection, last entry selected (× 4d)", "getnext_selected",
     "getitemstate", "row 4d")
line("4d. baseline: one LVM_GETITEMSTATE of the last entry", "getitemstate", None, "")
line("4e. baseline: Up/Down at the end of a bare owner-data list view of N items → selection moved", "bare_key",
     None, "")
line("5. Maintain Database...: OK of its notice → window shown, list whole, answering (× walk)", "maintain", "walk",
     "row 5a (goal at 100k ≤1.5×)")
line("5a. baseline: folder walk (FindFirstFileW/FindNextFileW)", "walk", None, "")
line("5b. its click → the notice \"leave all IRC channels\" shown", "maintain_box", None, "none")
line("5c. closing Maintain (rewrites the database) → toolbar back", "maintain_close", None, "none")
line("6. Start → toolbar window shown and answering, splash included (× blank)", "start", "start_blank", "row 6a")
line("6a. baseline: a blank window program started the same way", "start_blank", None, "")
def mem(n, phase):
    v = values[n]
    if phase + "_ws_mb" not in v: return "-"
    return "%.0f MB WS / %.0f MB PF" % (v[phase + "_ws_mb"], v[phase + "_pf_mb"])
# Under Wine the peak working set is a true peak (the most the process ever had resident);
# the "pagefile" figure is the process's private memory at the moment it is read, not a peak.
print("| 7. Memory of the whole session (peak working set / private memory when read) | %s | none here (goal at 1M < 150 MB) |" %
      " | ".join(mem(n, "peak") for n in sizes))
print("| 7a. the same, read after play mode started | %s | |" % " | ".join(mem(n, "play") for n in sizes))
print("| 7b. the same, read after the plays | %s | |" % " | ".join(mem(n, "plays") for n in sizes))
print("| 7c. the same, read after the chooser and type-ahead, before Maintain | %s | |" %
      " | ".join(mem(n, "chooser") for n in sizes))
print("| 7d. baseline: the private memory one folder walk (row 5a) leaves in the process that walks | %s | |" %
      " | ".join("%.0f MB" % values[n]["walk_pf_mb"] if "walk_pf_mb" in values[n] else "-" for n in sizes))
print()
reps = []
for key in ("toggle", "play", "play_first", "play_start", "poke_open", "poke_connect", "chooser", "typeahead", "key_down",
            "typeahead_letter", "getnext_selected", "getitemstate", "bare_key", "maintain",
            "maintain_box", "maintain_close", "walk", "start", "start_blank"):
    counts = [str(rows[n][key][0]) if key in rows[n] else "-" for n in sizes]
    reps.append("%s %s" % (key, "/".join(counts)))
print("Medians of repetitions (per size): " + ", ".join(reps))
PY
echo "whole run: $(($(date +%s) - began)) s"
