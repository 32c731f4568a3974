# Sourced by the program benches after they set $build: a copy of the program and the demo's data
# staged in a scratch folder (removed at exit, with the game and the Xvfb a bench started), and the
# CPU time of a process in clock ticks.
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

ticks=$(getconf CLK_TCK)
# utime + stime of a process (all its threads), in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# The present counter the benches preload into the game.
build_present_counter() { cc -O2 -shared -fPIC -o "$stage/present_count.so" bench/program/present_count.c -ldl; }
