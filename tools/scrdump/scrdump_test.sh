#!/usr/bin/env bash
# End-to-end check of scrdump: a dump on stdout in UTF-8 with the command names, and a compile
# error once, on stderr, in UTF-8, followed by the line it names.
set -u
scrdump=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
passed=0
check() {  # name, expected stdout, expected stderr, expected exit code, actual exit code
  if [ "$(cat "$dir/out")" != "$2" ] || [ "$(cat "$dir/err")" != "$3" ] || [ "$5" -ne "$4" ]; then
    echo "FAILED: $1 (exit $5)"
    diff <(echo "$2") "$dir/out"
    diff <(echo "$3") "$dir/err"
    failed=1
  else
    passed=$((passed + 1))
  fi
}

printf '.LAB a\n.JMP a\n' >"$dir/good.txt"
"$scrdump" "$dir/good.txt" >"$dir/out" 2>"$dir/err"
check "a dump" "$(printf '2\tLAB\t-\t0\tA\n3\tJMP\t-\t0\tA\n3\tRETURN\t-\t0')" "" 0 $?

# A message of two lines with a backslash, a page break and an assignment: CP932 in, UTF-8 out,
# the line feed and the backslash written as escapes.
printf '　潮の匂い、\n夏の\\駅。\n\n.PST A + 3\n' | iconv -f UTF-8 -t CP932 >"$dir/message.txt"
"$scrdump" "$dir/message.txt" >"$dir/out" 2>"$dir/err"
check "a message in UTF-8" \
  "$(printf '3\tMESSAGE\t-\t0\t　潮の匂い、\\n夏の\\\\駅。\n4\tPAGE\t-\t1\n5\tPST\t+\t0\tA\t3\n5\tRETURN\t-\t0')" "" 0 $?

printf '.LAB a\n.XYZ a\n' >"$dir/bad.txt"
"$scrdump" "$dir/bad.txt" >"$dir/out" 2>"$dir/err"
check "a compile error" "" "$dir/bad.txt(2): Compile Error: コマンド名が違います。
    2 | .XYZ a" 1 $?

# A syntax error after CP932 text: the line shown is the one named, converted.
printf '　最初のページ。\n\n.JMP 駅 a\n' | iconv -f UTF-8 -t CP932 >"$dir/syntax.txt"
"$scrdump" "$dir/syntax.txt" >"$dir/out" 2>"$dir/err"
check "a syntax error" "" "$dir/syntax.txt(3): Compile Error: syntax error
    3 | .JMP 駅 a" 1 $?

# A NUL byte with text after it: a compile error on the NUL's line, not a dump cut short there.
printf '.SED\n\n.SED\n\0\0.GRP x\n' >"$dir/nul.txt"
"$scrdump" "$dir/nul.txt" >"$dir/out" 2>"$dir/err"
check "a NUL in the middle" "" "$dir/nul.txt(4): Compile Error: テキストの途中に NUL 文字 (0x00) があります。
    4 | \x00\x00.GRP x" 1 $?

# A text behind a 128-byte header (it starts with NUL; this one holds a line feed): the lines are
# counted after the header, as the compiler counts them, and the line shown is the one named.
{ printf '\0\0\0\n'; head -c 124 /dev/zero; printf '.LAB a\n.XYZ a\n'; } >"$dir/header.txt"
"$scrdump" "$dir/header.txt" >"$dir/out" 2>"$dir/err"
check "a compile error behind a header" "" "$dir/header.txt(2): Compile Error: コマンド名が違います。
    2 | .XYZ a" 1 $?

[ $failed -eq 0 ] && echo "$passed passed, 0 failed"
exit $failed
