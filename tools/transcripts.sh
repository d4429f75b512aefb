#!/bin/sh
# Writes the transcripts that show what the game does, for comparing two builds byte for byte:
# the screenshot tour and the key scripts of tests/e2e/keys played by kestora-headless (with the
# files each run leaves), and the autopilot's whole cards played in-process by kestora_tests.
# Usage: tools/transcripts.sh BUILD_DIR OUT_DIR
#   e.g. tools/transcripts.sh build/dev /tmp/before; (change, rebuild)
#        tools/transcripts.sh build/dev /tmp/after; diff -r /tmp/before /tmp/after
set -eu

[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR OUT_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
clock=20:15:00.00

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Plays KEYS in a fresh folder holding a copy of the players file; writes NAME.jsonl, the exit
# code in NAME.code and the folder's files under NAME.files/.
play() {  # play NAME KEYS
  rm -rf "$work/run" && mkdir "$work/run"
  cp "$source/data/players.kst" "$work/run/players.kst"
  code=0
  "$build/kestora-headless" --keys "$2" --dir "$work/run" --clock "$clock" \
    --transcript "$out/$1.jsonl" >/dev/null 2>&1 || code=$?
  echo "$code" >"$out/$1.code"
  rm -rf "$out/$1.files" && cp -R "$work/run" "$out/$1.files"
}

play tour "$source/docs/screens/tour.keys"
for keys in "$source"/tests/e2e/keys/*.keys; do
  play "$(basename "$keys" .keys)" "$keys"
done

KESTORA_TRANSCRIPT_DIR=$out "$build/kestora_tests" --gtest_filter='AutopilotCard.*' >/dev/null
ls "$out"
