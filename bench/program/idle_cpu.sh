#!/usr/bin/env bash
# The whole program's CPU while the demo waits for the player: the real binary on the demo's data,
# each case over SECONDS after the start has settled, with the demo's music playing and with sound
# off (-S). Under SDL's dummy video nothing can click, so the wait measured there is the title
# screen's (the same frame loop); in an Xvfb window xdotool clicks the title's first-pass button and
# the wait is the first page's (the game and the X server counted together). Prints the share of
# one core, and the game's resident memory at the end of each wait (all of it, then its anonymous
# part, the heap among it, and what files map).
#
#   bench/program/idle_cpu.sh [BUILD_DIR] [SECONDS]
#
# BUILD_DIR defaults to build/release (targets soranagi03 and demo_data built), SECONDS to 20.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
seconds=${2:-20}
settle=10  # the brand logo and the title
source bench/program/stage.sh


# measure NAME PID... : the CPU the processes used over SECONDS, as a share of one core.
measure() {
  local name=$1
  shift
  local before=0 after=0 p
  for p in "$@"; do before=$((before + $(cpu_ns "$p"))); done
  local start end
  start=$(date +%s.%N)
  sleep "$seconds"
  end=$(date +%s.%N)
  for p in "$@"; do after=$((after + $(cpu_ns "$p"))); done
  awk -v t=$((after - before)) -v hz="$ns" -v s="$start" -v e="$end" -v n="$name" \
    'BEGIN { printf "%-32s %6.2f %% of a core over %.1f s\n", n, 100 * t / hz / (e - s), e - s }'
}

# resident NAME PID: the process's resident memory now.
resident() {
  local heap
  heap=$(awk '/\[heap\]/ { h = 1; next } /^[0-9a-f]+-/ { h = 0 } h && /^Rss:/ { s += $2 } END { print s + 0 }' \
    /proc/"$2"/smaps)
  awk -v n="$1" -v heap="$heap" '/^(VmRSS|RssAnon|RssFile):/ { v[$1] = $2 }
    END { printf "%-32s %6.1f MB resident (anonymous %.1f, heap %.1f, files %.1f)\n", n, v["VmRSS:"] / 1024,
      v["RssAnon:"] / 1024, heap / 1024, v["RssFile:"] / 1024 }' /proc/"$2"/status
}

run_game() {
  (cd "$stage/game" && exec ./soranagi03 "$@") >/dev/null 2>&1 &
  game=$!
  sleep "$settle"
  kill -0 "$game"
}

# The title's first-pass button, in screen coordinates (the window is centred on the 1024 x 768
# screen, its menu bar 22 pixels above the 800 x 600 client area), then the first page's text.
start_story() {
  xdotool mousemove 684 466 click 1
  sleep 4
  xdotool mousemove 300 300
  sleep 1
}

stop_game() {
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
}

echo "waiting for the player, $seconds s each, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for sound in music off; do
  args=()
  [ $sound = off ] && args=(-S)
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy run_game "${args[@]}"
  measure "dummy video (title), sound $sound" "$game"
  resident "dummy video (title), sound $sound" "$game"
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
  start_story
  measure "Xvfb (page) + X, sound $sound" "$game" "$xvfb"
  resident "Xvfb (page), sound $sound" "$game"
  stop_game
done
