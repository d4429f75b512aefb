#!/bin/sh
# kestora-server's /qr.svg: the picture of a table link is a QR code that a reader decodes back to
# that very link, served cacheable with the server's headers; a request for anything but a table
# link is refused with 400.
set -u
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
. "$source/tests/scripts/lib/common.sh"
cd "$scratch" || exit 1
for tool in curl zbarimg; do
  command -v $tool >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
done

"$build/kestora-server" --port 0 >server.out 2>server.err &
for _ in $(seq 200); do
  [ -s server.out ] && break
  sleep 0.05
done
url=$(head -1 server.out)
case $url in http://*/) ;; *) fail "the server printed no address: $(cat server.err)" ;; esac

# The table id from the seed, so a run can be replayed.
table=$(printf '%032x' "$seed")
link="${url}#t=$table"
encoded=$(printf '%s' "$link" | sed 's/%/%25/g; s/:/%3A/g; s|/|%2F|g; s/#/%23/g; s/=/%3D/g')
# fetch TARGET: the status on stdout, the headers in headers, the body in body.
fetch() {
  curl -sS --max-time 30 -D headers -o body -w '%{http_code}' "$url${1#/}"
}
status=$(fetch "/qr.svg?link=$encoded")
[ "$status" = 200 ] || fail "the QR of $link: status $status, $(cat body)"
for header in 'Content-Type: image/svg+xml' 'Cache-Control: public' 'Server: kestora-server' \
  'X-Content-Type-Options: nosniff'; do
  grep -qi "^$header" headers || fail "the QR's answer has no $header: $(cat headers)"
done
awk -f "$source/tests/scripts/lib/qr_svg_to_pbm.awk" body >qr.pbm ||
  fail "the QR's SVG is not one path of unit squares: $(head -c 300 body)"
decoded=$(zbarimg --quiet --raw qr.pbm 2>zbar.err)
[ "$decoded" = "$link" ] || fail "the QR code reads \"$decoded\", not $link $(cat zbar.err)"

for target in "/qr.svg" "/qr.svg?link=" "/qr.svg?link=$encoded%2Fx" "/qr.svg?link=$encoded&x=1" \
  "/qr.svg?link=javascript%3Aalert(1)" "/qr.svg?link=$(echo "$encoded" | sed 's/%23t/%23w/')"; do
  status=$(fetch "$target")
  [ "$status" = 400 ] || fail "$target: status $status, not 400"
done
echo "server_qr: the QR code of $link reads back; other links are refused"
