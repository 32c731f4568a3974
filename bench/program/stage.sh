# Sourced by the program benches after they set $build: a copy of the program and the demo's data
# staged in a scratch folder (removed at exit, with the game and the Xvfb a bench started), and the
# CPU time of a process.
stage=$(mktemp -d)
game=""
xvfb=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$stage"
}
trap cleanup EXIT
mkdir -p "$stage/game" "$stage/data"
cp "$build/src/soranagi03" "$stage/game/"
cp "$build"/data/system.saf "$build"/data/script.saf "$build"/data/sound.saf "$stage/data/"

# The CPU time of a process's threads in nanoseconds, as the scheduler accounts it. The clock-tick
# figures of /proc/PID/stat charge a whole tick to whatever runs when it strikes, which is far off
# for a program that wakes briefly 60 times a second. (A thread that ends is no longer counted:
# measure spans in which none does.)
ns=1000000000
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f\n", s }'; }

# The present counter the benches preload into the game.
build_present_counter() { cc -O2 -shared -fPIC -o "$stage/present_count.so" bench/program/present_count.c -ldl; }
