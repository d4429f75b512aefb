#!/bin/sh
# A card at a table: a host and two seats play it through kestora-server while a watcher watches.
# Every device draws the same (their transcripts are equal), the host's files are those of the
# same card played hot-seat, and nothing is written in a seat's or a watcher's folder. Mid-card,
# the second seat's device stops and the server is killed; the server is started again on its
# folder, the seat comes back with its token, catches up and the card goes on. Later the host's
# own script runs out (the table pauses) and the host comes back with --resume, to its own table,
# and the card goes on to its end. A watcher that joins after the end sees the same card. The
# server's tables hold none of the tokens the host and the seats keep.
# With a third argument "redis", the tables are kept in a Redis of the test's own, two server
# processes share the port, and the one killed mid-card is not started again: the card goes on
# through the other.
set -u
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd) mode=${3:-disk}
runner=$build/kestora-headless
server=$build/kestora-server
# Keys and clock are fixed; the seed picks where the test's own Redis listens.
. "$source/tests/scripts/lib/common.sh"
work=$scratch
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Waits for the first line of file $1.
first_line() {
  for _ in $(seq 200); do
    [ -s "$1" ] && break
    sleep 0.05
  done
  head -1 "$1"
}
start_server() {  # start_server PORT
  if [ "$mode" = redis ]; then
    "$server" --port "$1" --redis "redis://127.0.0.1:$redis_port" >"$work/server.out" \
      2>>"$work/server.err" &
  else
    "$server" --port "$1" --data "$work/tables" >"$work/server.out" 2>>"$work/server.err" &
  fi
  server_pid=$!
}
# A Redis of the test's own on loopback, with no disk files, on a port from the seed.
start_redis() {
  mkdir -p "$work/redis"
  for try in 0 1 2 3 4 5 6 7; do
    redis_port=$((20000 + (seed + try * 7919) % 40000))
    redis-server --port $redis_port --bind 127.0.0.1 --save "" --appendonly no --dir "$work/redis" \
      >"$work/redis.log" 2>&1 &
    redis_pid=$!
    for _ in $(seq 100); do
      redis-cli -p $redis_port ping 2>/dev/null | grep -q PONG && return 0
      kill -0 $redis_pid 2>/dev/null || break
      sleep 0.05
    done
    kill $redis_pid 2>/dev/null
  done
  fail "no Redis could be started: $(cat "$work/redis.log")"
  exit 1
}

cd "$work" || exit 1
mkdir host hot al bo watcher late
cp "$source/data/players.kst" host/ && cp "$source/data/players.kst" hot/
# The card of tests/e2e/keys/two_bettors_three_games.keys, its keys split by who types them.
echo "'s Down Enter 'y*21" >host-first.keys
echo "'y*14 'y*21 'n 'n" >host-rest.keys
echo "'Al Enter F1 Enter '10 Enter 'y 'y F4 Enter Enter '5 Enter 'y 'n
      F3 Down Down Enter '15 Enter 'y 'n F5 Enter Enter '3 Enter 'y 'y F6 Enter Enter Enter 'y 'n" >al.keys
echo "'Bo Enter" >bo-first.keys
echo "F2 Down Enter '20 Enter 'y 'n Esc 'n F1 Down Down Down Enter '40 Enter 'y 'n" >bo-rest.keys
clock=09:14:15.25

[ "$mode" = redis ] && start_redis
start_server 0
url=$(first_line server.out)
port=${url##*:}
port=${port%/}
if [ "$mode" = redis ]; then
  first_server=$server_pid
  start_server "$port"
  first_line server.out >/dev/null
  server_pid=$first_server
fi
"$runner" --host "$url" --seats 2 --keys host-first.keys --dir host --clock $clock \
  --transcript host-first.tr >host.out 2>host.err &
host=$!
link=$(first_line host.out)
case $link in
  "${url}#t="????????????????????????????????) ;;
  *) fail "the host's first line is no table link: $link" ;;
esac
"$runner" --join "$link" --keys al.keys --dir al --transcript al.tr >/dev/null 2>al.err &
al=$!
# Seats are given in the order devices ask: Al's is the first, so Bo asks once Al has his.
for _ in $(seq 200); do
  [ -s al/kestora.seat ] && break
  sleep 0.05
done
"$runner" --join "$link" --keys bo-first.keys --dir bo >/dev/null 2>bo.err &
bo=$!
"$runner" --watch "$link" --dir watcher --transcript watcher.tr >/dev/null 2>watcher.err &
watcher=$!

# Bo types his name, then has no key for his first bet: the card waits for his seat there.
finish $bo; [ $code = 120 ] || fail "the first seat run of Bo: $(cat bo.err)"
kill -9 "$server_pid"
wait "$server_pid" 2>/dev/null
[ "$mode" = redis ] || start_server "$port"
"$runner" --join "$link" --keys bo-rest.keys --dir bo --transcript bo.tr >/dev/null 2>>bo.err &
bo=$!

finish $host; [ $code = 120 ] || fail "host, first part: $(cat host.err)"
"$runner" --host "$url" --resume --keys host-rest.keys --dir host --clock $clock \
  --transcript host.tr >host-again.out 2>>host.err &
host=$!
[ "$(first_line host-again.out)" = "$link" ] || fail "the host came back to another table"
finish $host; [ $code = 0 ] || fail "host, back: $(cat host.err)"
finish $al; [ $code = 0 ] || fail "seat Al: $(cat al.err)"
finish $bo; [ $code = 0 ] || fail "seat Bo, back: $(cat bo.err)"
finish $watcher; [ $code = 0 ] || fail "watcher: $(cat watcher.err)"
"$runner" --watch "$link" --dir late --transcript late.tr >/dev/null 2>late.err &
late=$!
finish $late; [ $code = 0 ] || fail "late watcher: $(cat late.err)"

"$runner" --keys "$source/tests/e2e/keys/two_bettors_three_games.keys" --dir hot --clock $clock \
  --transcript hot.tr >/dev/null 2>hot.err || fail "hot-seat card: $(cat hot.err)"
tail -n "$(wc -l <host.tr)" hot.tr | cmp -s - host.tr ||
  fail "the resumed host drew another card than the hot-seat one"
for f in players.kst hiscore.kst; do
  cmp -s "host/$f" "hot/$f" || fail "the host's $f differs from the hot-seat card's"
done
for device in al bo watcher late; do
  cmp -s hot.tr $device.tr || fail "$device drew another card than the host: $(diff hot.tr $device.tr | head -5)"
done
for folder in al bo watcher late; do
  others=$(ls -A $folder | grep -v '^kestora.seat$')
  [ -z "$others" ] || fail "$folder got files of the card: $others"
done
if [ "$mode" = redis ]; then
  kept=$(redis-cli -p $redis_port --scan --pattern 'kestora:table:*' | wc -l)
  [ "$kept" = 1 ] || fail "Redis holds $kept tables"
  redis-cli -p $redis_port --raw XRANGE "kestora:table:${link##*#t=}" - + >stored
else
  [ "$(ls tables | wc -l)" = 1 ] || fail "the server's folder: $(ls tables)"
  cat tables/* >stored
fi
# The server keeps no token of its devices, neither its bytes nor its hex digits.
[ -s stored ] || fail "nothing of the table is kept"
od -An -tx1 -v stored | tr -d ' \n' >stored.hex
for file in host/kestora.host al/kestora.seat bo/kestora.seat; do
  token=$(cut -d' ' -f2 "$file")
  [ ${#token} = 32 ] || fail "$file holds no token: $(cat "$file")"
  if grep -qi "$token" stored stored.hex; then fail "the server keeps $file's token"; fi
done
[ "$failures" -eq 0 ] && echo "table_card ($mode): ok"
exit "$failures"
