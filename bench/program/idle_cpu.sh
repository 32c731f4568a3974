#!/usr/bin/env bash
# The whole program's CPU while the demo's first page waits for a click: the real binary on the
# demo's data, once under SDL's dummy video and once in an Xvfb window (there the game and the X
# server together), each over SECONDS after the start has settled, with the demo's music playing and
# with sound off (-S). Prints the share of one core.
#
#   bench/program/idle_cpu.sh [BUILD_DIR] [SECONDS]
#
# BUILD_DIR defaults to build/release (targets soranagi03 and demo_data built), SECONDS to 20.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
seconds=${2:-20}
settle=4
stage=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$stage"
}
trap cleanup EXIT
mkdir -p "$stage/game" "$stage/data"
cp "$build/src/soranagi03" "$stage/game/"
cp "$build"/data/system.saf "$build"/data/script.saf "$build"/data/sound.saf "$stage/data/"

ticks=$(getconf CLK_TCK)
# utime + stime of a process (all its threads), in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# measure NAME PID... : the CPU the processes used over SECONDS, as a share of one core.
measure() {
  local name=$1
  shift
  local before=0 after=0 p
  for p in "$@"; do before=$((before + $(cpu_ticks "$p"))); done
  local start end
  start=$(date +%s.%N)
  sleep "$seconds"
  end=$(date +%s.%N)
  for p in "$@"; do after=$((after + $(cpu_ticks "$p"))); done
  awk -v t=$((after - before)) -v hz="$ticks" -v s="$start" -v e="$end" -v n="$name" \
    'BEGIN { printf "%-26s %6.2f %% of a core over %.1f s\n", n, 100 * t / hz / (e - s), e - s }'
}

run_game() {
  (cd "$stage/game" && exec ./soranagi03 "$@") >/dev/null 2>&1 &
  game=$!
  sleep "$settle"
  kill -0 "$game"
}

stop_game() {
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
}

echo "page wait, $seconds s each, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for sound in music off; do
  args=()
  [ $sound = off ] && args=(-S)
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy run_game "${args[@]}"
  measure "dummy video, sound $sound" "$game"
  stop_game
done

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$stage/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$stage/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$stage/display")"
for sound in music off; do
  args=()
  [ $sound = off ] && args=(-S)
  SDL_AUDIODRIVER=dummy run_game "${args[@]}"
  measure "Xvfb + game, sound $sound" "$game" "$xvfb"
  stop_game
done
