#!/bin/sh
# Every step of saving the data files fails in turn (or the process is killed before the rename):
# the old files must stay byte for byte, the run must end with exit 0 and one warning line, and
# the next start must save the card, leaving no temporary or lock file behind.
set -u
build=$1 source=$2
runner=$build/kestora-headless
shim=$build/libkestora_fail_io.so
. "$source/tests/scripts/lib/common.sh"
work=$scratch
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

# The card as it is saved with no fault: what every failed or killed save must end with.
prepare
run_with_fault none
cp "$work/run/players.kst" "$work/players.saved"
cp "$work/run/hiscore.kst" "$work/hiscore.saved"
cmp -s "$work/players.saved" "$work/players.before" && fail "none: players.kst not rewritten"
[ "$(wc -l < "$work/hiscore.saved")" -eq 10 ] || fail "none: hiscore.kst does not hold 10 lines"

# Starts again with the final table's key alone: a card kept uncommitted is resumed and saved at
# its end (exit 0); a committed one is completed, and a new card stops on its title (exit 120).
# Either way the files are the saved card's, and nothing is left but that new card's journal.
start_again() {  # start_again CASE
  echo Enter | "$runner" --keys - --dir "$work/run" --resume >/dev/null 2>"$work/stderr.again"
  code=$?
  [ "$code" -eq 0 ] || [ "$code" -eq 120 ] || fail "$1: the next start ended with $code"
  [ -s "$work/stderr.again" ] && fail "$1: the next start said $(cat "$work/stderr.again")"
  cmp -s "$work/run/players.kst" "$work/players.saved" || fail "$1: players.kst is not the card's"
  cmp -s "$work/run/hiscore.kst" "$work/hiscore.saved" || fail "$1: hiscore.kst is not the card's"
  journal=$([ "$code" -eq 120 ] && echo kestora.journal)
  leftovers=$(ls "$work/run" | grep -v -x -e players.kst -e hiscore.kst -e "$journal")
  [ -z "$leftovers" ] || fail "$1: after the next start, left $leftovers"
}

# A save that fails keeps the card's journal and says so; the next start saves the card. The
# lock cannot be taken ("create"), or the temporary file cannot be written, flushed or renamed.
for fault in create write fsync rename; do
  prepare
  run_with_fault $fault
  code=$?
  [ "$code" -eq 0 ] || fail "$fault: exit code $code, want 0"
  cmp -s "$work/run/players.kst" "$work/players.before" || fail "$fault: players.kst changed"
  cmp -s "$work/run/hiscore.kst" "$work/hiscore.before" || fail "$fault: hiscore.kst changed"
  grep -q '^Could not save .*; the card is kept and saved at the next start$' "$work/stderr" &&
    [ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "$fault: want one warning, got: $(cat "$work/stderr")"
  leftovers=$(ls "$work/run" | grep -v -x -e players.kst -e hiscore.kst -e kestora.journal)
  [ -z "$leftovers" ] || fail "$fault: left behind $leftovers"
  [ -f "$work/run/kestora.journal" ] || fail "$fault: the card's journal is gone"
  start_again "$fault"
done

# A temporary file the folder will not take (permission) leaves both files as they are, for good.
prepare
run_with_fault create .tmp-
code=$?
[ "$code" -eq 0 ] || fail "create .tmp-: exit code $code, want 0"
cmp -s "$work/run/players.kst" "$work/players.before" || fail "create .tmp-: players.kst changed"
cmp -s "$work/run/hiscore.kst" "$work/hiscore.before" || fail "create .tmp-: hiscore.kst changed"
[ "$(cat "$work/stderr")" = "Could not save players.kst: Permission denied" ] ||
  fail "create .tmp-: want one warning, got: $(cat "$work/stderr")"
[ "$(ls "$work/run")" = "$(printf 'hiscore.kst\nplayers.kst')" ] || fail "create .tmp-: left $(ls "$work/run")"

prepare
run_with_fault kill
code=$?
[ "$code" -eq 137 ] || fail "kill: exit code $code, want 137 (SIGKILL)"
cmp -s "$work/run/players.kst" "$work/players.before" || fail "kill: players.kst changed"
cmp -s "$work/run/hiscore.kst" "$work/hiscore.before" || fail "kill: hiscore.kst changed"
start_again kill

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
