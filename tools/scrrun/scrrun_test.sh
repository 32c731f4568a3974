#!/usr/bin/env bash
# End-to-end check of scrrun: traces, variables, options and exit codes on a small scenario.
set -u
scrrun=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/run.txt" <<'SCRIPT'
.PST a + 1
.RJP x
.RJP y
.RJP z

.LAB x
.PST b = 1
.JMP end

.LAB y
.PST b = 2
.JMP end

.LAB z
.PST b = 3
.IVG k

.LAB end
.PJP a = 1 done
.PST a = 9

.LAB done
SCRIPT
{ echo END; for i in $(seq 19); do echo; done; echo '#7'; echo DONE; echo 'SEEN >> 2'; } >"$dir/iv.txt"

failed=0
check() {  # name, expected output and exit code, then the arguments
  local name=$1 expected=$2 code=$3
  shift 3
  local out rc
  out=$("$scrrun" "$@" 2>/dev/null)
  rc=$?
  if [ "$out" != "$expected" ] || [ $rc -ne "$code" ]; then
    echo "FAILED: $name (exit $rc)"
    diff <(echo "$expected") <(echo "$out")
    failed=1
  fi
}

check "seed 1 picks the third target" "2	9
3	16
14	34
15	5
16	9
17	25
18	34
19	5
20	17
22	34
23	5
23	0
SEEN=0
A=1
B=3" 0 "$dir/run.txt" --iv "$dir/iv.txt"

check "seed 2 and replay: PST and PJP change nothing" "2	9
3	16
6	34
7	5
8	9
9	15
18	34
19	5
20	17
21	9
22	34
23	5
23	0
SEEN=0
a=1" 0 "$dir/run.txt" --iv "$dir/iv.txt" --seed 2 --set a=1 --replay

check "from a page" "23	5
23	0
SEEN=0" 0 "$dir/run.txt" --iv "$dir/iv.txt" --page 5

check "a block chosen by a variable" "2	9
3	16
14	34
15	5
16	9
17	25
22	34
23	5
23	0
SEEN=3
K=7
A=1
B=3" 0 "$dir/run.txt" --iv "$dir/iv.txt" --set K=7 --set SEEN=3

check "a runtime error" "2	9
3	16
14	34
15	5
16	9
17	25
$dir/run.txt(17): Runtime Error: $(printf '\x83\x89\x83x\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81B[#5]')" 1 "$dir/run.txt" --set K=5

check "a page that does not exist" "$dir/run.txt(9): Runtime Error: $(printf '\x8d\xc4\x8aJ\x82\xc5\x82\xab\x82\xe9\x83y\x81[\x83W\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1')" 1 "$dir/run.txt" --page 9

check "a bad option" "" 2 "$dir/run.txt" --seed x

# A loop that never waits ends at the step limit with an error.
printf '.PST n + 1\n\n.LAB SPIN\n.JMP SPIN\n' >"$dir/spin.txt"
out=$("$scrrun" "$dir/spin.txt" --steps 7 2>&1)
rc=$?
if [ $rc -ne 1 ] || [ "$(grep -c $'^[0-9]*\t' <<<"$out")" -ne 7 ] || ! grep -q "step limit reached" <<<"$out"; then
  echo "FAILED: the step limit (exit $rc)"
  echo "$out"
  failed=1
fi

# A compile error: its line once, on stderr, in UTF-8; nothing on stdout.
compile_error() {  # name, expected error line, then the arguments
  local name=$1 expected=$2
  shift 2
  local out rc
  out=$("$scrrun" "$@" 2>"$dir/err")
  rc=$?
  if [ -n "$out" ] || [ $rc -ne 1 ] || [ "$(cat "$dir/err")" != "$expected" ]; then
    echo "FAILED: $name (exit $rc)"
    diff <(echo "$expected") "$dir/err"
    failed=1
  fi
}
printf '.XYZ a\n' >"$dir/bad.txt"
compile_error "a compile error" "$dir/bad.txt(1): Compile Error: コマンド名が違います。" "$dir/bad.txt"
# A NUL in the branch table with a block after it: the table's compile error on the NUL's line,
# not a run that silently falls through to the default line.
{ echo END; for i in $(seq 19); do echo; done; printf '\0'; echo '#7'; echo DONE; } >"$dir/iv_nul.txt"
compile_error "a NUL in the branch table" \
  "$dir/iv_nul.txt(21): Compile Error: テキストの途中に NUL 文字 (0x00) があります。" \
  "$dir/run.txt" --iv "$dir/iv_nul.txt" --set K=7
[ $failed -eq 0 ] && echo "10 passed, 0 failed"
exit $failed
