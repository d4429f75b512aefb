#!/bin/sh
# Two cards finishing in one folder lose nothing: started together, with slowed writes, and with
# the same process id (in PID namespaces of their own where unshare works), every round ends
# with both cards' games added to players.kst, both cards' bettors in hiscore.kst, complete files
# and no temporary, lock or journal file left.
set -u
build=$1 source=$2
runner=$build/kestora-headless
shim=$build/libkestora_fail_io.so
. "$source/tests/scripts/lib/common.sh"
work=$scratch
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
games() { awk '{ sum += $4 } END { print sum + 0 }' "$1"; }

same_pid=""
unshare --pid --fork true 2>/dev/null && same_pid="unshare --pid --fork"

card() {  # card NAME: one bettor, no bets, one game (8 players), the table shown at both ends
  echo "'s Enter Enter '$1 Enter Esc 'n Enter*3000" |
    $same_pid env LD_PRELOAD="$shim" KESTORA_FAULT=slow ASAN_OPTIONS=verify_asan_link_order=0 \
      "$runner" --keys - --dir "$work/run" >/dev/null 2>"$work/stderr.$1"
}

for round in 1 2 3 4 5; do
  rm -rf "$work/run" && mkdir -p "$work/run"
  cp "$source/data/players.kst" "$work/run/players.kst"
  printf 'Old Champion%23s12345\r\n' '' > "$work/run/hiscore.kst"
  start=$(games "$work/run/players.kst")
  card Ann & ann=$!
  card Bob & bob=$!
  wait $ann; ann_code=$?
  wait $bob; bob_code=$?
  [ $ann_code -eq 0 ] && [ $bob_code -eq 0 ] ||
    fail "round $round: exit codes $ann_code, $bob_code: $(cat "$work"/stderr.*)"
  # One journal serves one card: the card that finds it taken says it is not journaled.
  others=$(cat "$work"/stderr.* | grep -Ev '^(kestora-headless: )?kestora.journal ')
  [ -z "$others" ] || fail "round $round: $others"
  [ "$(grep -c "$(printf '\r')$" "$work/run/players.kst")" -eq 50 ] ||
    fail "round $round: players.kst is not 50 whole lines"
  [ "$(games "$work/run/players.kst")" -eq $((start + 16)) ] ||
    fail "round $round: $(games "$work/run/players.kst") games, want $((start + 16))"
  for name in Ann Bob 'Old Champion'; do
    grep -q "^$name " "$work/run/hiscore.kst" || fail "round $round: $name is not in hiscore.kst"
  done
  [ "$(wc -l < "$work/run/hiscore.kst")" -eq 10 ] || fail "round $round: hiscore.kst not 10 lines"
  [ "$(ls "$work/run")" = "$(printf 'hiscore.kst\nplayers.kst')" ] ||
    fail "round $round: left $(ls "$work/run" | tr '\n' ' ')"
done

[ "$failures" -eq 0 ] && echo "two cards: both kept in every round${same_pid:+, with the same process id}"
exit "$failures"
