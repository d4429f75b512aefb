#!/bin/sh
# Every step of saving the data files fails in turn (or the process is killed before the rename):
# the old files must stay byte for byte, the run must end with exit 0 and one warning line per
# failed save, and no temporary file may be left behind except by the kill.
set -u
build=$1 source=$2
runner=$build/kestora-headless
shim=$build/libkestora_fail_io.so
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Title, champions table, one bettor, no bets, one game; then any key but "y" ends the card.
keys="'s Enter Enter 'Ann Enter Esc 'n Enter*3000"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prepare() {
  rm -rf "$work/run" && mkdir -p "$work/run"
  { printf '3 1 0 7\r\n'; head -c 441 "$source/data/players.kst"; } > "$work/run/players.kst"
  printf 'Old Champion%23s12345\r\n' '' > "$work/run/hiscore.kst"
  cp "$work/run/players.kst" "$work/players.before"
  cp "$work/run/hiscore.kst" "$work/hiscore.before"
}

run_with_fault() {  # run_with_fault FAULT [PATH PART [RUNNER OPTION]]
  echo "$keys" | env LD_PRELOAD="$shim" KESTORA_FAULT="$1" ${2:+KESTORA_FAULT_FILE="$2"} \
    ASAN_OPTIONS=verify_asan_link_order=0 "$runner" --keys - --dir "$work/run" ${3:-} \
    >/dev/null 2>"$work/stderr"
}

# "create .tmp-": the lock is taken, creating the temporary file fails.
for fault in create "create .tmp-" write fsync rename; do
  prepare
  run_with_fault $fault
  code=$?
  [ "$code" -eq 0 ] || fail "$fault: exit code $code, want 0"
  cmp -s "$work/run/players.kst" "$work/players.before" || fail "$fault: players.kst changed"
  cmp -s "$work/run/hiscore.kst" "$work/hiscore.before" || fail "$fault: hiscore.kst changed"
  [ "$(wc -l < "$work/stderr")" -eq 2 ] || fail "$fault: want one warning per file, got: $(cat "$work/stderr")"
  leftovers=$(ls "$work/run" | grep -v '^players.kst$' | grep -v '^hiscore.kst$')
  [ -z "$leftovers" ] || fail "$fault: left behind $leftovers"
done

prepare
run_with_fault kill
code=$?
[ "$code" -eq 137 ] || fail "kill: exit code $code, want 137 (SIGKILL)"
cmp -s "$work/run/players.kst" "$work/players.before" || fail "kill: players.kst changed"
cmp -s "$work/run/hiscore.kst" "$work/hiscore.before" || fail "kill: hiscore.kst changed"
# The killed card goes on from its journal, and its save clears what the killed one left (its
# temporary file and lock file).
run_with_fault none .kst --resume
code=$?
[ "$code" -eq 0 ] || fail "kill: the resumed card ended with $code: $(cat "$work/stderr")"
grep -q '^Ann ' "$work/run/hiscore.kst" || fail "kill: the resumed card did not save Ann"
leftovers=$(ls "$work/run" | grep -v '^players.kst$' | grep -v '^hiscore.kst$')
[ -z "$leftovers" ] || fail "kill: a later save left $leftovers"

# A read error in players.kst after 100 bytes is run-time error 100, with nothing written; in
# hiscore.kst it leaves that file as it was while the card plays and saves players.kst.
prepare
run_with_fault read players.kst
code=$?
[ "$code" -eq 100 ] || fail "read players.kst: exit code $code, want 100"
grep -q '^Runtime error 100: cannot read players.kst: Input/output error$' "$work/stderr" ||
  fail "read players.kst: no run-time error line: $(cat "$work/stderr")"
cmp -s "$work/run/players.kst" "$work/players.before" || fail "read players.kst: players.kst changed"
cmp -s "$work/run/hiscore.kst" "$work/hiscore.before" || fail "read players.kst: hiscore.kst changed"

prepare
printf 'Second%23s100\r\nThird%23s50\r\n' '' '' >> "$work/run/hiscore.kst"
cp "$work/run/hiscore.kst" "$work/hiscore.before"
run_with_fault read hiscore.kst
code=$?
[ "$code" -eq 0 ] || fail "read hiscore.kst: exit code $code, want 0"
cmp -s "$work/run/hiscore.kst" "$work/hiscore.before" || fail "read hiscore.kst: hiscore.kst changed"
cmp -s "$work/run/players.kst" "$work/players.before" && fail "read hiscore.kst: players.kst not saved"
grep -q '^Could not read hiscore.kst: Input/output error; it is left as it is' "$work/stderr" ||
  fail "read hiscore.kst: no warning: $(cat "$work/stderr")"

# Without a fault the same card saves both files.
prepare
run_with_fault none
code=$?
[ "$code" -eq 0 ] || fail "none: exit code $code"
cmp -s "$work/run/players.kst" "$work/players.before" && fail "none: players.kst not rewritten"
[ "$(wc -l < "$work/run/hiscore.kst")" -eq 10 ] || fail "none: hiscore.kst does not hold 10 lines"

# A script that runs out on the final champions table (the card's last key read) ends the run
# there: both files already hold the card.
prepare
one_key_each="'s Enter Enter 'A 'n 'n Enter Esc 'n"
echo "$one_key_each Enter*3000" |
  "$runner" --keys - --dir "$work/run" --transcript "$work/transcript" >/dev/null 2>&1
reads=$(grep -c '"op":"ReadKeyCode"' "$work/transcript")
prepare
echo "$one_key_each Enter*$((reads - 10))" | "$runner" --keys - --dir "$work/run" >/dev/null 2>&1
code=$?
[ "$code" -eq 120 ] || fail "final table: exit code $code, want 120 (the script ran out)"
grep -q '^Ann ' "$work/run/hiscore.kst" || fail "final table: Ann is not in hiscore.kst"
[ "$(awk '{ sum += $4 } END { print sum }' "$work/run/players.kst")" -eq \
  $(($(awk '{ sum += $4 } END { print sum }' "$work/players.before") + 8)) ] ||
  fail "final table: players.kst does not hold the card's 8 games"

[ "$failures" -eq 0 ] && echo "save faults: all steps leave the data intact"
exit "$failures"
