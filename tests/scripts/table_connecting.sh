#!/bin/sh
# Headless devices pointed at a port where no server listens are never stuck silently: each says
# on standard error, once for as long as the reason stays the same, what it waits for and why.
# A seat gives up with exit 69 and its reason once no connection has been welcomed for its
# --connect-limit; a host whose server starts late goes on by itself, prints its table's link
# and plays its card, whose files are those of the same card played hot-seat.
set -eu
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
runner=$build/kestora-headless
server=$build/kestora-server
. "$source/tests/scripts/lib/common.sh"
cd "$scratch"


unserved_address "$server"
waiting="Connecting to the table at $where\.\.\. (connection refused)"

# --- A seat with no server: the line, once, then it gives up with its reason.
mkdir seat
echo "'Al Enter" >seat.keys
code=0
timeout 120 "$runner" --join "${url}#t=00112233445566778899aabbccddeeff" --keys seat.keys --dir seat \
  --connect-limit 2 >seat.out 2>seat.err || code=$?
[ "$code" = 69 ] || fail "the seat with no server ended with $code, not 69: $(cat seat.err)"
[ "$(grep -c -e "$waiting" seat.err)" = 1 ] ||
  fail "the seat did not say once why it waits: $(cat seat.err)"
grep -q -e "gave up on the table at $where: .*(connection refused)" seat.err ||
  fail "the seat did not say why it gave up: $(cat seat.err)"
[ ! -s seat.out ] || fail "the seat printed on standard output: $(cat seat.out)"

# --- A host whose server starts late: it waits, says so, then plays its card.
keys="'s Down Enter 'Al Enter 'Bo Enter F1 Enter '10 Enter 'y 'n Esc 'n 'n*3000"
mkdir host hot
cp "$source/data/players.kst" host/
cp "$source/data/players.kst" hot/
echo "$keys" >card.keys
clock=10:20:30.40
"$runner" --host "$url" --keys card.keys --dir host --clock $clock --connect-limit 600 \
  >host.out 2>host.err &
host=$!
holds host.err "$waiting" || fail "the host did not say why it waits: $(cat host.err)"
[ ! -s host.out ] || fail "the host printed a link with no server: $(cat host.out)"
"$server" --port "${where##*:}" >server.out 2>server.err &
finish $host
[ "$code" = 0 ] || fail "the host ended with $code once its server started: $(cat host.err)"
case $(head -n 1 host.out) in "${url}#t="????????????????????????????????) ;;
  *) fail "the host's first line is no table link: $(cat host.out)" ;; esac
[ "$(grep -c -e "$waiting" host.err)" = 1 ] || fail "the host said it more than once: $(cat host.err)"
"$runner" --keys card.keys --dir hot --clock $clock >/dev/null 2>hot.err ||
  fail "the hot-seat card: $(cat hot.err)"
for f in players.kst hiscore.kst; do
  cmp -s "host/$f" "hot/$f" || fail "the host's $f differs from the hot-seat card's"
done
echo "table_connecting: the devices say why they wait; the seat gives up, the host goes on"
