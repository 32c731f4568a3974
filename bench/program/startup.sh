#!/usr/bin/env bash
# Launch to the first presented frame: the real binary on the demo's data (sound on, SDL's dummy audio
# driver), started RUNS times under SDL's dummy video and RUNS times in an Xvfb window; prints each
# time and the minimum and median of each. The time is taken from just before the launch to the
# return of the first SDL_RenderPresent (bench/program/present_count.c, preloaded). Then, in an Xvfb
# window on the title, the first opening of a menu, MENU_RUNS launches:
# from the moment the program takes xdotool's click on the first menu's title from SDL to the
# present that shows the menu, and a second opening beside it.
#
#   bench/program/startup.sh [BUILD_DIR] [RUNS] [MENU_RUNS]
#
# BUILD_DIR defaults to build/release (targets soranagi03 and demo_data built), RUNS to 9,
# MENU_RUNS to 3.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
runs=${2:-9}
menu_runs=${3:-3}
source bench/program/stage.sh
build_present_counter

summary() { sort -n | awk '{ t[NR] = $1 } END { printf "minimum %g ms, median %g ms\n", t[1], t[int((NR + 1) / 2)] }'; }

# launches NAME [VAR=VALUE...]: RUNS launches with the environment given, each to its first present.
launches() {
  local name=$1 run first start ms times=()
  shift
  echo "launch to first present, $name, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  for run in $(seq "$runs"); do
    head -c 16 /dev/zero >"$stage/presents"
    start=$(date +%s%N)
    (cd "$stage/game" && exec env "$@" SDL_AUDIODRIVER=dummy SN_PRESENT_COUNT_FILE="$stage/presents" \
      LD_PRELOAD="$stage/present_count.so" ./soranagi03) >/dev/null 2>&1 &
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
  echo "$name: $(printf '%s\n' "${times[@]}" | summary)"
}

launches "dummy video" SDL_VIDEODRIVER=dummy

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$stage/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$stage/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$stage/display")"
launches "Xvfb window"

[ "$menu_runs" -gt 0 ] || exit 0
# open_menu: clicks the first menu's title (the window is centred on the screen, its menu bar 22
# pixels above the 800 x 600 client area) and prints the milliseconds from the moment the program
# took the press from SDL to the first and to the second present after it (the menu shows in the
# second: ImGui lays a new popup out, hidden, in its first frame).
open_menu() {
  local press first second
  dd if=/dev/zero of="$stage/presents" bs=8 seek=3 count=4 conv=notrunc status=none
  xdotool mousemove 132 84 click 1
  for _ in $(seq 500); do
    second=$(od -An -t u8 -j 48 -N 8 "$stage/presents" | tr -d ' ')
    [ "$second" != 0 ] && break
    sleep 0.001
  done
  press=$(od -An -t u8 -j 24 -N 8 "$stage/presents" | tr -d ' ')
  first=$(od -An -t u8 -j 40 -N 8 "$stage/presents" | tr -d ' ')
  second=$(od -An -t u8 -j 48 -N 8 "$stage/presents" | tr -d ' ')
  awk -v p="$press" -v f="$first" -v s="$second" 'BEGIN { printf "%.1f %.1f\n", (f - p) / 1e6, (s - p) / 1e6 }'
}
echo "first opening of a menu (Xvfb), load average $(cut -d' ' -f1-3 /proc/loadavg)"
firsts=()
seconds=()
for run in $(seq "$menu_runs"); do
  head -c 56 /dev/zero >"$stage/presents"
  (cd "$stage/game" && SDL_AUDIODRIVER=dummy SN_PRESENT_COUNT_FILE="$stage/presents" \
    LD_PRELOAD="$stage/present_count.so" exec ./soranagi03) >/dev/null 2>&1 &
  game=$!
  sleep 10  # the brand logo and the title
  read -r first first_shown < <(open_menu)
  xdotool key Escape
  sleep 0.5
  read -r second second_shown < <(open_menu)
  xdotool key Escape
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
  echo "run $run: first opening $first_shown ms (first present $first ms), second $second_shown ms ($second ms)"
  firsts+=("$first_shown")
  seconds+=("$second_shown")
done
echo "first opening: $(printf '%s\n' "${firsts[@]}" | summary)"
echo "second opening: $(printf '%s\n' "${seconds[@]}" | summary)"
