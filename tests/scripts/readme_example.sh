#!/bin/sh
# The README's headless example, run as the README gives it, twice in a row in one folder: the
# first run meets no champions table, the second one does; both must play the card to its end
# (exit 0) with the bettor named as the script types it.
# Usage: readme_example.sh BUILD_DIR SOURCE_DIR
set -eu
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
. "$src/tests/scripts/lib/common.sh"
fail() {
  echo "readme_example: $*" >&2
  exit 1
}

# The indented command under the README's "Example —" line.
example=$(awk '/^Example —/ { found = 1; next } found && /^    [^ ]/ { sub(/^    /, ""); print; exit }' \
  "$src/README.md")
case $example in
  *"build/release/kestora-headless "*) ;;
  *) fail "no headless example found in the README (got: $example)" ;;
esac

# The folder as make play leaves it, and the runner where the README's command finds it.
mkdir -p "$scratch/play" "$scratch/build/release"
cp "$src/data/players.kst" "$scratch/play/players.kst"
ln -s "$build/kestora-headless" "$scratch/build/release/kestora-headless"
for run in 1 2; do
  rc=0
  (cd "$scratch" && sh -c "$example") >"$scratch/out" 2>&1 || rc=$?
  [ "$rc" = 0 ] || fail "run $run of \`$example\` exited $rc: $(tail -n 3 "$scratch/out")"
  ann=$(grep -c '^Ann ' "$scratch/play/hiscore.kst" || true)
  [ "$ann" = "$run" ] || fail "after run $run the champions file lists Ann $ann times"
done
echo "readme_example: the README's example plays its card to the end twice in one folder"
