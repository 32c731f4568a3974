#!/usr/bin/env bash
# End-to-end check of scrdump: a dump on stdout, and a compile error once, on stderr, in UTF-8.
set -u
scrdump=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
printf '.LAB a\n.JMP a\n' >"$dir/good.txt"
out=$("$scrdump" "$dir/good.txt" 2>"$dir/err")
rc=$?
expected=$(printf '2\t5\t-\t0\tA\n3\t15\t-\t0\tA\n3\t0\t-\t0')
if [ "$out" != "$expected" ] || [ $rc -ne 0 ] || [ -s "$dir/err" ]; then
  echo "FAILED: a dump (exit $rc)"
  diff <(echo "$expected") <(echo "$out")
  failed=1
fi
printf '.LAB a\n.XYZ a\n' >"$dir/bad.txt"
out=$("$scrdump" "$dir/bad.txt" 2>"$dir/err")
rc=$?
expected="$dir/bad.txt(2): Compile Error: コマンド名が違います。"
if [ -n "$out" ] || [ $rc -ne 1 ] || [ "$(cat "$dir/err")" != "$expected" ]; then
  echo "FAILED: a compile error (exit $rc)"
  diff <(echo "$expected") "$dir/err"
  failed=1
fi
[ $failed -eq 0 ] && echo "2 passed, 0 failed"
exit $failed
