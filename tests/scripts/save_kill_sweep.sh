#!/bin/sh
# The card's end killed at every call, one after another: from the journal record of the last
# answer ("n", no more games) to the exit, the headless runner is killed by SIGKILL at each call
# the fault shim counts (tests/faults/fail_io.cpp), then started again. Started with --resume, it
# must end with exactly the files of the card saved uncut, with nothing set aside and no lock or
# temporary file left. Started without --resume, a card killed before its commit was flushed is
# exit 64 with the files as they were, and one killed after is completed as with --resume. (Only
# kills are swept: a power cut, which drops what was not flushed, is another matter.)
# The sweep is exhaustive, so it draws no random numbers: its seed is fixed.
set -u
build=$1 source=$2
KESTORA_TEST_SEED=0  # every kill point in turn
. "$source/tests/scripts/lib/common.sh"
runner=$build/kestora-headless
shim=$build/libkestora_fail_io.so
work=$scratch
keys="'s Enter Enter 'Ann Enter Esc 'n Enter*3000"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prepare() {  # prepare FOLDER
  rm -rf "$1" && mkdir -p "$1"
  { printf '3 1 0 7\r\n'; head -c 441 "$source/data/players.kst"; } > "$1/players.kst"
  printf 'Old Champion%23s12345\r\n' '' > "$1/hiscore.kst"
}

run() {  # run FOLDER KEYS [OPTION]; the shim and its fault are in LD_PRELOAD and KESTORA_FAULT
  echo "$2" >"$work/keys"
  env ASAN_OPTIONS=verify_asan_link_order=0 "$runner" --keys "$work/keys" --dir "$1" ${3:-} \
    >/dev/null 2>"$work/stderr"
}

# Only the data files, and the journal of a card that has just started.
leftovers() {  # leftovers FOLDER ALLOWED_JOURNAL
  ls -A "$1" | grep -v -x -e players.kst -e hiscore.kst ${2:+-e "$2"}
}

prepare "$work/before"
prepare "$work/uncut"
LD_PRELOAD="$shim" KESTORA_FAULT=none KESTORA_FAULT_LOG="$work/calls" run "$work/uncut" "$keys" ||
  fail "the uncut card did not end with 0: $(cat "$work/stderr")"
cmp -s "$work/uncut/players.kst" "$work/before/players.kst" && fail "the uncut card saved nothing"
# The last answer's record is the journal's last write before the first lock is taken; the
# commit is whole in the journal once the fdatasync after it is called (a kill keeps what was
# written; only a power cut needs the flush).
first=$(awk '$3 == "kestora.journal" && $2 == "write" { last = $1 }
  $2 == "open" && $3 ~ /\.lock$/ { print last; exit }' "$work/calls")
committed=$(awk '$2 == "open" && $3 ~ /\.lock$/ { saving = 1 }
  saving && $2 == "fdatasync" && $3 == "kestora.journal" { print $1; exit }' "$work/calls")
last=$(tail -n 1 "$work/calls" | cut -d' ' -f1)
[ -n "$first" ] && [ -n "$committed" ] && [ -n "$last" ] || {
  echo "FAIL: no save found among the calls:"; cat "$work/calls"; exit 1; }

for n in $(seq "$first" "$last"); do
  prepare "$work/run"
  LD_PRELOAD="$shim" KESTORA_FAULT=killat KESTORA_KILL_AT=$n run "$work/run" "$keys"
  code=$?
  [ "$code" -eq 137 ] || fail "kill at call $n: exit code $code, want 137 (SIGKILL)"
  rm -rf "$work/again" && cp -a "$work/run" "$work/again"

  # With --resume: a card not yet committed is resumed and saved (exit 0 on the final table's
  # key); a committed one is completed, and a new card stops after its title (exit 120).
  LD_PRELOAD= run "$work/run" Enter --resume
  code=$?
  [ "$code" -eq 0 ] || [ "$code" -eq 120 ] || fail "kill at call $n, --resume: exit code $code"
  [ -s "$work/stderr" ] && fail "kill at call $n, --resume: said $(cat "$work/stderr")"
  for file in players.kst hiscore.kst; do
    cmp -s "$work/run/$file" "$work/uncut/$file" || fail "kill at call $n, --resume: $file differs"
  done
  journal=$([ "$code" -eq 120 ] && echo kestora.journal)
  left=$(leftovers "$work/run" "$journal")
  [ -z "$left" ] || fail "kill at call $n, --resume: left" $left

  LD_PRELOAD= run "$work/again" Enter
  code=$?
  if [ "$n" -lt "$committed" ]; then
    [ "$code" -eq 64 ] || fail "kill at call $n before the commit, no --resume: exit code $code"
    for file in players.kst hiscore.kst; do
      cmp -s "$work/again/$file" "$work/before/$file" || fail "kill at call $n, no --resume: $file changed"
    done
  else
    [ "$code" -eq 120 ] || fail "kill at call $n after the commit, no --resume: exit code $code"
    for file in players.kst hiscore.kst; do
      cmp -s "$work/again/$file" "$work/uncut/$file" || fail "kill at call $n, no --resume: $file differs"
    done
    left=$(leftovers "$work/again" kestora.journal)
    [ -z "$left" ] || fail "kill at call $n, no --resume: left" $left
  fi
done

echo "save_kill_sweep: killed at each of the $((last - first + 1)) calls $first to $last" \
  "(the commit flushed at $committed)"
[ "$failures" -eq 0 ] && echo "save_kill_sweep: every kill point ends with the uncut card's files"
exit "$failures"
