#!/bin/sh
# The window at a table, under Xvfb, on a kestora-server of the test's own: a one-game card of two
# bettors, Al typing at a seat of his own and Bo at the host.
# 1. The window hosts and a kestora-headless --join seat plays Al: the window prints the link
#    first, puts it on the clipboard, shows its QR code (which reads back as the link), names its
#    role in its title and answers its own keys while it waits for its seat, and the game keys
#    typed meanwhile are no one's: they are dropped, not kept for its first read; it is closed
#    mid-card and started again, and goes back to its table. The seat draws the very
#    card played hot-seat with the window's time of day, and the window's folder holds that
#    card's files.
# 2. A window joins a kestora-headless host as Al's seat: its title names the seat, and says so
#    while the host is away mid-card; Alt+T shows the link's QR code; a key typed there while
#    the host has the turn is dropped; it writes no file of the card, and the host's files are
#    those of the same card played hot-seat.
# A key typed at a device while another device has the turn is no one's, so each device types
# only once its turn has come: the headless devices' shots (one at the start of every key read)
# show where their cards are, and the window's own frame shows where its card is. That the other
# device has reached a read says nothing of the window: a window slowed by a busy machine may
# still be waiting for its seat, for the host's keys or for its table when the other device is
# there, and what it is typed then is dropped.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"
cd "$scratch"
command -v zbarimg >/dev/null || fail "zbarimg is not installed (scripts/install-deps test)"

# Waits up to 60 s for a first line in file $1 and prints it.
first_line() {
  for _ in $(seq 1200); do
    [ -s "$1" ] && break
    sleep 0.05
  done
  head -n 1 "$1"
}
title_of() { xdotool getwindowname "$1" 2>/dev/null || true; }
# The key codes of the keys $1, counted by the key reads of the card played hot-seat with them.
codes_of() {
  rm -rf "$scratch/count"
  fresh_folder "$scratch/count"
  echo "$1" | "$build/kestora-headless" --keys - --dir "$scratch/count" \
    --shots "$scratch/count/shots" >/dev/null 2>&1 || true
  echo $(($(ls "$scratch/count/shots" | wc -l) - 1))
}
# Waits up to 60 s until the device whose shots go to folder $1 has begun its key read $2.
reaches_read() {
  shot=$(printf '%s/%06d.png' "$1" "$2")
  for _ in $(seq 1200); do
    [ -e "$shot" ] && return 0
    sleep 0.05
  done
  fail "no device reached its key read $2 ($shot)"
}
# Waits until the window, too, has begun key read $2 of the card whose other device's shots go to
# folder $1: once that device is there, the window's raw frame (Shift+F12, saved in the window's
# folder $3 and removed once compared) is that device's shot of the read. From outside, a window
# waiting for its table sleeps as it does at a key read; the frame tells them apart, as the frame
# of a read is drawn only once the table waits before it are over. Fails only when the window's
# frame has stayed another for key_wait_limit seconds.
at_read() {
  reaches_read "$1" "$2"
  shot=$(printf '%s/%06d.png' "$1" "$2")
  saved="$3/kestora-0001.png"
  seen=
  changed_at=$(date +%s)
  while :; do
    rm -f "$saved"
    xdotool key --window "$window" shift+F12
    until [ "$(tail -c 8 "$saved" 2>/dev/null | head -c 4)" = IEND ]; do
      kill -0 "$game_pid" 2>/dev/null || fail "the window ended before its key read $2"
      sleep 0.02
    done
    cmp -s "$saved" "$shot" && break
    frame=$(cksum <"$saved")
    [ "$frame" = "$seen" ] || { seen=$frame; changed_at=$(date +%s); }
    [ $(($(date +%s) - changed_at)) -lt "$key_wait_limit" ] ||
      fail "the window's frame is not $shot, and has not changed for $key_wait_limit s"
    sleep 0.05
  done
  rm -f "$saved"
}
# Waits until the title of window $1 holds $2 (true), or the game is stuck (false).
title_says() {
  start_waiting
  until title_of "$1" | grep -q -F -e "$2"; do
    ! stuck || return 1
    sleep 0.05
  done
}
# Waits until the title of window $1 no longer holds $2 (true), or the game is stuck (false).
title_stops_saying() {
  start_waiting
  while title_of "$1" | grep -q -F -e "$2"; do
    ! stuck || return 1
    sleep 0.05
  done
}

# The card's keys as one keyboard types them, and split by who types them at the table.
hot_keys="'s Down Enter 'Al Enter 'Bo Enter F1 Enter '10 Enter 'y 'n Esc 'n 'n*3000"
echo "'Al Enter F1 Enter '10 Enter 'y 'n" >al.keys
echo "'s Down Enter" >host-first.keys
echo "'Bo Enter Esc 'n 'n*3000" >host-rest.keys

"$build/kestora-server" --port 0 >server.out 2>server.err &
url=$(first_line server.out)
case $url in http://127.0.0.1:*/) ;; *) fail "the server printed no address: $(cat server.err)" ;; esac
start_xvfb

# --- 1. The window hosts.
fresh_folder "$scratch/host"
mkdir al
start_game "$scratch/host" --host "$url" --seats 1 >host.out
link=$(first_line host.out)
case $link in "${url}#t="????????????????????????????????) ;; *) fail "the window's first line is no table link: $link $(cat "$scratch/stderr")" ;; esac
window=$(window_of "$game_pid") || fail "no window appeared: $(cat "$scratch/stderr")"
title_says "$window" "Host of a table" || fail "the host's title is \"$(title_of "$window")\""
# The link's notice holds its QR code, which a reader takes from the window's picture.
shows_qr_of_link() {
  for _ in $(seq 100); do
    import -window "$window" "png24:$scratch/window.png" 2>/dev/null || true
    read_link=$(zbarimg --quiet --raw "$scratch/window.png" 2>/dev/null || true)
    [ "$read_link" = "$link" ] && return 0
    sleep 0.1
  done
  fail "the window's QR code reads \"$read_link\", not $link"
}
shows_qr_of_link
command -v xclip >/dev/null || fail "xclip is not installed (scripts/install-deps test)"
clipped=$(timeout 10 xclip -o -selection clipboard 2>/dev/null || true)
[ "$clipped" = "$link" ] || fail "the clipboard holds \"$clipped\", not the table's link"
# Waiting for its seat, the window still answers its own keys; the sign-up typed meanwhile is
# dropped (kept, it would be read at the title and the card below would not be the hot-seat one).
for key in s Down Return; do xdotool key --window "$window" "$key"; done
xdotool key --window "$window" alt+p
title_says "$window" "Paused" || fail "waiting for its seat, the window did not pause"
xdotool key --window "$window" alt+p
title_stops_saying "$window" "Paused" || fail "the window did not go on after the pause"
"$build/kestora-headless" --join "$link" --keys al.keys --dir al --transcript al.tr \
  --shots al-shots >/dev/null 2>al.err &
seat=$!
# The seat and the window at the title's read: the host has its seat and is past its wait.
at_read al-shots 1 host

# The sign-up at the window, which is then closed: the table waits, and the window started again
# in its folder goes back to the same table with the card it journaled.
for key in s Down Return; do press "$key"; done
"$(close_tool)" "$window"
wait_for_game
[ "$game_rc" = 130 ] || fail "the closed host's window ended with $game_rc, not 130"
start_game "$scratch/host" --host "$url" --resume >host-again.out
[ "$(first_line host-again.out)" = "$link" ] || fail "the window came back to another table"
window=$(window_of "$game_pid") || fail "no window came back: $(cat "$scratch/stderr")"
# Bo's keys, each once the seat has seen Al's turn end; F11 held hurries the rally.
xdotool keydown --window "$window" F11
at_read al-shots $(($(codes_of "'s Down Enter 'Al Enter") + 1)) host
for key in B o Return; do press "$key"; done
reaches_read al-shots $(($(codes_of "'s Down Enter 'Al Enter 'Bo Enter F1 Enter '10 Enter 'y 'n") + 1))
for key in Escape n; do press "$key"; done
keys=0
while settle; do
  keys=$((keys + 1))
  [ "$keys" -le 3000 ] || fail "the card does not end"
  press n
done
wait_for_game
[ "$game_rc" = 0 ] || fail "the hosting window ended with $game_rc: $(grep -v ALSA "$scratch/stderr")"
finish $seat
[ "$code" = 0 ] || fail "the seat ended with $code: $(cat al.err)"

# The same card hot-seat, at the window's time of day: its one reading (the game's draw) comes
# $elapsed into the headless card, so the clock starts that much earlier.
hundredths() { echo "$1" | awk -F'[:.]' '{print (($1 * 60 + $2) * 60 + $3) * 100 + $4}'; }
clock_of() { awk -v t="$1" 'BEGIN { t = (t % 8640000 + 8640000) % 8640000
  printf "%02d:%02d:%02d.%02d", t / 360000, t / 6000 % 60, t / 100 % 60, t % 100 }'; }
time_read() { sed -n 's/.*"op":"Now".*"time":"\([^"]*\)".*/\1/p' "$1" | head -n 1; }
at_table=$(time_read al.tr)
[ -n "$at_table" ] || fail "the seat's card read no time of day"
hot_seat() {  # hot_seat FOLDER CLOCK: the card hot-seat, its transcript FOLDER.tr
  fresh_folder "$1"
  echo "$hot_keys" | "$build/kestora-headless" --keys - --dir "$1" --clock "$2" \
    --transcript "$1.tr" >/dev/null 2>"$1.err" || fail "the hot-seat card: $(cat "$1.err")"
}
hot_seat probe 00:00:00.00
elapsed=$(time_read probe.tr)
hot_seat hot "$(clock_of $(($(hundredths "$at_table") - $(hundredths "$elapsed"))))"
cmp -s hot.tr al.tr || fail "the seat drew another card than hot-seat: $(diff hot.tr al.tr | head -5)"
for f in players.kst hiscore.kst; do
  cmp -s "host/$f" "hot/$f" || fail "the window's $f differs from the hot-seat card's"
done
[ "$(ls -A al)" = kestora.seat ] || fail "the seat's folder got files: $(ls -A al)"

# --- 2. A window takes Al's seat at a headless host.
fresh_folder "$scratch/host2"
clock=09:14:15.25
"$build/kestora-headless" --host "$url" --seats 1 --keys host-first.keys --dir host2 \
  --clock $clock --shots host2-shots >host2.out 2>host2.err &
host=$!
link=$(first_line host2.out)
fresh_folder "$scratch/seat"
start_game "$scratch/seat" --join "$link"
window=$(window_of "$game_pid") || fail "no seat's window appeared: $(cat "$scratch/stderr")"
title_says "$window" "Seat for bettor 1" || fail "the seat's title is \"$(title_of "$window")\""
xdotool key --window "$window" alt+t
shows_qr_of_link
# Al's name once the host waits for it; the host's own keys run out at Bo's name, and the seat's
# window waits for the host. A key typed there meanwhile is dropped (kept, it would be read as
# Al's first bet), and the window goes on when the host comes back.
at_read host2-shots $(($(codes_of "'s Down Enter") + 1)) seat
for key in A l Return; do press "$key"; done
finish $host
[ "$code" = 120 ] || fail "the headless host's first part ended with $code: $(cat host2.err)"
title_says "$window" "Waiting for the host" || fail "the seat's title is \"$(title_of "$window")\""
xdotool key --window "$window" F2
xdotool key --window "$window" alt+p
title_says "$window" "Paused" || fail "waiting for the host, the seat's window did not pause"
xdotool key --window "$window" alt+p
"$build/kestora-headless" --host "$url" --resume --keys host-rest.keys --dir host2 \
  --clock $clock --shots host2-again >host2-again.out 2>>host2.err &
host=$!
# Al's bets once the host, back, waits for them (its shots count its reads from where it went on).
at_read host2-again $(($(codes_of "'s Down Enter 'Al Enter 'Bo Enter") - $(codes_of "'s Down Enter 'Al Enter") + 1)) seat
for key in F1 Return 1 0 Return y n; do press "$key"; done
finish $host
[ "$code" = 0 ] || fail "the headless host ended with $code: $(cat host2.err)"
title_stops_saying "$window" "Waiting" || fail "the seat still waits for the host"
wait_for_game
[ "$game_rc" = 0 ] || fail "the seat's window ended with $game_rc: $(grep -v ALSA "$scratch/stderr")"
hot_seat hot2 $clock
for f in players.kst hiscore.kst; do
  cmp -s "host2/$f" "hot2/$f" || fail "the host's $f differs from the hot-seat card's"
done
[ "$(ls -A seat)" = "kestora.seat
players.kst" ] || fail "the seat's window wrote files of the card: $(ls -A seat)"
cmp -s "$src/data/players.kst" seat/players.kst || fail "the seat's window changed its players.kst"
echo "window_table: the window hosts and takes a seat; the cards are the hot-seat card"
