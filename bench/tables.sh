#!/bin/sh
# The tables' figures of make bench, on loopback: the release kestora-server under the load of
# kestora-table-load (TABLES tables of four devices, each typing a key every 500 ms for SECONDS
# seconds; it stops by itself), then the stream of a whole card: four bettors, 14 games, a bet
# each per game, hosted at a table and read back from the server's table file.
# Usage: bench/tables.sh BUILD_DIR [TABLES] [SECONDS]
set -eu
build=$1 tables=${2:-1000} seconds=${3:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
# Four thousand connections need as many descriptors, in the server and in the load.
ulimit -n 16384 2>/dev/null || ulimit -n "$(ulimit -Hn)"

start_server() {
  "$build/kestora-server" --port 0 "$@" >"$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  for _ in $(seq 200); do
    [ -s "$work/server.out" ] && break
    sleep 0.05
  done
  url=$(head -1 "$work/server.out")
  port=${url##*:}
  port=${port%/}
}

start_server
echo "tables: $tables tables of four devices, a key every 500 ms each, for $seconds s"
"$build/bench/kestora-table-load" "$port" "$server_pid" "$root/data/players.kst" "$tables" "$seconds" 500
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true

mkdir "$work/host" "$work/tables"
cp "$root/data/players.kst" "$work/host/"
start_server --data "$work/tables"
# Each bettor bets $5 to win on post 1; the 'y's play the rally, the results, the settlement and
# "continue? y", and those left over are ignored by the next game's first board.
{
  echo "'s Down Down Down Enter 'Al Enter 'Bo Enter 'Cy Enter 'Di Enter"
  for _ in $(seq 14); do echo "F1 Enter '5 Enter 'y 'n F1 Enter '5 Enter 'y 'n" \
    "F1 Enter '5 Enter 'y 'n F1 Enter '5 Enter 'y 'n 'y*80"; done
} >"$work/card.keys"
"$build/kestora-headless" --host "$url" --keys "$work/card.keys" --dir "$work/host" \
  --final-shot "$work/end.png" >/dev/null 2>"$work/host.err" || { cat "$work/host.err"; exit 1; }
file=$(ls "$work"/tables/*.table)
games=$(awk '{ sum += $4 } END { print sum / 8 }' "$work/host/players.kst")
echo "stream of a whole card (4 bettors, $games games): $(wc -c <"$file") bytes in the server's table file"
