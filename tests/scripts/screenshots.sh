#!/bin/sh
# The README's pictures stay true: scripts/make-screenshots gives the same bytes on two runs, and
# they are the committed docs/screens/*.png, no more and no fewer.
set -u
build=$1 source=$2
. "$source/tests/scripts/lib/common.sh"
work=$scratch
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for run in first second; do
  sh "$source/scripts/make-screenshots" "$build/kestora-headless" "$work/$run" ||
    { echo "FAIL: scripts/make-screenshots failed"; exit 1; }
done

for name in title instructions odds records quinela rally results champions; do
  [ -f "$work/first/$name.png" ] || fail "no $name.png was made"
  cmp -s "$work/first/$name.png" "$work/second/$name.png" || fail "$name.png differs between two runs"
  cmp -s "$work/first/$name.png" "$source/docs/screens/$name.png" ||
    fail "docs/screens/$name.png is not the screen the game draws now: run make screenshots and commit the pictures"
done
made=$(cd "$work/first" && echo *.png)
committed=$(cd "$source/docs/screens" && echo *.png)
[ "$made" = "$committed" ] ||
  fail "docs/screens holds $committed, the tour makes $made: run make screenshots"

[ "$failures" -eq 0 ] || exit 1
echo "8 screenshots, reproducible and committed"
