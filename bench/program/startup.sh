#!/usr/bin/env bash
# Launch to the first presented frame: the real binary on the demo's data under SDL's dummy video,
# started RUNS times; prints each time and the minimum and median. The time is taken from just
# before the launch to the return of the first SDL_RenderPresent (bench/program/present_count.c,
# preloaded).
#
#   bench/program/startup.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR defaults to build/release (targets soranagi03 and demo_data built), RUNS to 9.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
runs=${2:-9}
stage=$(mktemp -d)
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  rm -rf "$stage"
}
trap cleanup EXIT
mkdir -p "$stage/game" "$stage/data"
cp "$build/src/soranagi03" "$stage/game/"
cp "$build"/data/system.saf "$build"/data/script.saf "$build"/data/sound.saf "$stage/data/"
cc -O2 -shared -fPIC -o "$stage/present_count.so" bench/program/present_count.c -ldl

echo "launch to first present, load average $(cut -d' ' -f1-3 /proc/loadavg)"
times=()
for run in $(seq "$runs"); do
  head -c 16 /dev/zero >"$stage/presents"
  start=$(date +%s%N)
  (cd "$stage/game" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SN_PRESENT_COUNT_FILE="$stage/presents" \
    LD_PRELOAD="$stage/present_count.so" exec ./soranagi03) >/dev/null 2>&1 &
  game=$!
  first=0
  for _ in $(seq 500); do
    first=$(od -An -t u8 -j 8 -N 8 "$stage/presents" | tr -d ' ')
    [ "$first" != 0 ] && break
    sleep 0.01
  done
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
  ms=$(((first - start) / 1000000))
  echo "run $run: $ms ms"
  times+=("$ms")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "minimum %d ms, median %d ms\n", t[1], t[int((NR + 1) / 2)] }'
