#!/usr/bin/env bash
# Builds the authoring guide's example game from the guide itself and plays it to its end.
#
#   example_game.sh GUIDE DEMO_STAGE E2E_RUNNER OUT CASE TOOL...
#
# Every fenced code block of GUIDE must name its file (an info string "LANG file=PATH"); blocks of
# the same file are joined in the order they stand. The files go to OUT/mygame/, where borrow.sh
# (with DEMO set to DEMO_STAGE, the demo's drawn data), pack.sh and check.sh then run as the guide
# tells an author to, with the TOOLs (saftool, scrdump, scrrun, xmltree) on the PATH. Last, the
# e2e runner plays the packed game with CASE.
set -euo pipefail
guide=$1 demo=$2 runner=$3 out=$4 case=$5
shift 5
rm -rf "$out"
mkdir -p "$out/bin" "$out/mygame"
for tool in "$@"; do ln -s "$tool" "$out/bin/"; done
export PATH="$out/bin:$PATH"

awk -v root="$out/mygame" '
  /^```/ {
    if (inside) { inside = 0; next }
    inside = 1
    file = ""
    if (match($0, /file=[^ ]+/)) file = substr($0, RSTART + 5, RLENGTH - 5)
    if (file == "" || file ~ /^\// || file ~ /(^|\/)\.\.(\/|$)/) {
      printf "guide line %d: a code block without a file of the example (file=PATH)\n", NR > "/dev/stderr"
      bad = 1
      file = ""
      next
    }
    if (!(file in seen)) {
      seen[file] = 1
      dir = root "/" file
      sub(/\/[^\/]*$/, "", dir)
      system("mkdir -p \"" dir "\"")
      printf "" > (root "/" file)
    }
    next
  }
  inside && file != "" { print > (root "/" file) }
  END {
    if (inside) { print "guide: a code block is not closed" > "/dev/stderr"; bad = 1 }
    exit bad
  }
' "$guide"

cd "$out/mygame"
for file in borrow.sh pack.sh check.sh text/_start.txt text/iv.txt text/config.xml; do
  [ -s "$file" ] || { echo "the guide gives no $file"; exit 1; }
done
DEMO=$demo bash borrow.sh
bash pack.sh
if ! bash check.sh >"$out/check.log" 2>&1; then
  cat "$out/check.log"
  echo "check.sh failed"
  exit 1
fi
cd - >/dev/null
"$runner" --data "$out/mygame/data" --iv "$out/mygame/script/iv.txt" --config "$out/mygame/script/config.xml" \
  --out "$out/run" "$case"
