#!/usr/bin/env bash
# The whole program's CPU per presented frame while the demo's story moves: the real binary on the
# demo's data in an Xvfb window, started from the title, first waiting on its first page, then
# driven by xdotool (a click every half second, so each page's text appears and the next page
# follows), each for SECONDS. The game and the X server are counted together; presents are counted
# by preloading bench/program/present_count.c. Prints CPU milliseconds per present and presents per
# second.
#
#   bench/program/frame_cpu.sh [BUILD_DIR] [SECONDS]
#
# BUILD_DIR defaults to build/release (targets soranagi03 and demo_data built), SECONDS to 10.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
seconds=${2:-10}
source bench/program/stage.sh
build_present_counter
head -c 16 /dev/zero >"$stage/presents"

presents() { od -An -t u8 -N 8 "$stage/presents" | tr -d ' '; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$stage/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$stage/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$stage/display")"
(cd "$stage/game" && SDL_AUDIODRIVER=dummy SN_PRESENT_COUNT_FILE="$stage/presents" \
  LD_PRELOAD="$stage/present_count.so" exec ./soranagi03 -S) >/dev/null 2>&1 &
game=$!
sleep 10  # the brand logo and the title
kill -0 "$game"
# The title's first-pass button (the window is centred on the screen, its menu bar 22 pixels above
# the 800 x 600 client area), then the first page's text; the pointer stays over the window.
xdotool mousemove 684 466 click 1
sleep 4
xdotool mousemove 400 300
sleep 1

# workload NAME COMMAND...: runs COMMAND for SECONDS and prints the figures of that span.
workload() {
  local name=$1
  shift
  local c0 p0 c1 p1 start end
  c0=$(($(cpu_ns "$game") + $(cpu_ns "$xvfb")))
  p0=$(presents)
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  c1=$(($(cpu_ns "$game") + $(cpu_ns "$xvfb")))
  p1=$(presents)
  awk -v c=$((c1 - c0)) -v p=$((p1 - p0)) -v hz="$ns" -v s="$start" -v e="$end" -v n="$name" \
    'BEGIN {
      t = e - s
      f = "%-20s %6.3f ms CPU a present, %6.1f presents/s, %5.1f %% of a core\n"
      printf(f, n, (p > 0 ? 1000 * c / hz / p : 0), p / t, 100 * c / hz / t)
    }'
}
clicks() {
  local end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ]; do
    xdotool click 1
    sleep 0.5
  done
}

echo "story frames, $seconds s each, load average $(cut -d' ' -f1-3 /proc/loadavg)"
workload "page wait" sleep "$seconds"
workload "click each 0.5 s" clicks
