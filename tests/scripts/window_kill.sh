#!/bin/sh
# kill -9 at random moments of real-time window cards under Xvfb, each time restarted in the same
# folder. Three cards side by side, each of two bettors, one game and a bet each, are killed
# after random keys of the sign-up, the betting and the first points, at a random moment up to a
# second after the key (the points with F11 held). After every kill the data files are as the
# card found them; killed while it waited for a key, the card is back on that very screen once
# restarted. Keys the game had not journaled before the kill are pressed again. The rest of the
# card is played with F11 held, "n" after "n", its journal copied all along. Played out, each
# card ends with exit 0, both files well formed, no journal left and none set aside, and both
# files (the bettors' money to the cent) as kestora-headless gives them from the same keys and
# times of day: the last journal copied, resumed with "n" for every later key.
#   KESTORA_KILL_SEED=N  replays the kill moments of an earlier run (its seed is printed on failure)
set -eu
build=$1
src=$2
KESTORA_TEST_SEED=${KESTORA_KILL_SEED:-${KESTORA_TEST_SEED:-}}
. "$src/tests/scripts/lib/xvfb.sh"
trap 'rc=$?; [ "$rc" = 0 ] || echo "window_kill: seed $seed" >&2; cleanup' EXIT
cards=3

# The keys: xdotool's name, the headless runner's token and the codes the game reads for it; every
# key after them is "n". A kill comes only after a key of one code, never between the two codes
# of an extended key.
keys="s 's 1
Down Down 2
Return Enter 1
A 'A 1
n 'n 1
n 'n 1
Return Enter 1
B 'B 1
o 'o 1
b 'b 1
Return Enter 1
F1 F1 2
Down Down 2
Return Enter 1
5 '5 1
Return Enter 1
y 'y 1
n 'n 1
F1 F1 2
Return Enter 1
2 '2 1
Return Enter 1
y 'y 1
n 'n 1"
keys_before_game=$(printf '%s\n' "$keys" | wc -l)
# Kills stop before the continue question: a card whose files are being saved is over.
points_killed=4

key_of() {  # prints "xdotool token codes" of key number $1 (from 1)
  if [ "$1" -le "$keys_before_game" ]; then
    printf '%s\n' "$keys" | sed -n "$1p"
  else
    echo "n 'n 1"
  fi
}

# The number of the key whose codes start after $1 codes.
key_after_codes() {
  n=1
  codes=0
  while [ "$codes" -lt "$1" ]; do
    set -- "$1" $(key_of "$n")
    codes=$((codes + $4))
    n=$((n + 1))
  done
  [ "$codes" = "$1" ] || fail "the journal ends inside a key: $1 codes"
  echo "$n"
}

# The key records of journal $1 after its header (its length at byte 10), six bytes each.
journal_codes_in() {
  [ -f "$1" ] || { echo 0; return; }
  header=$(od -An -tu4 -j10 -N4 "$1" | tr -d ' ')
  od -An -v -tu1 -j"${header:-0}" "$1" | tr -s ' ' '\n' | sed '/^$/d' |
    awk 'NR % 6 == 1 && $1 == 75 { k++ } END { print k + 0 }'
}

# Plays card $1 in folder $scratch/card$1, killing it now and then; writes its summary to
# $scratch/result$1.
play_card() {
  id=$1
  folder="$scratch/card$id"
  err="$scratch/stderr$id"
  fresh_folder "$folder"
  awk -v seed="$((seed + id))" 'BEGIN { srand(seed); for (i = 0; i < 1000; i++) print rand() }' \
    >"$scratch/random$id"
  draw=0
  random_below() {  # sets `random` to an integer in [0, $1)
    draw=$((draw + 1))
    random=$(awk -v n="$1" -v line="$draw" 'NR == line { print int($1 * n); exit }' \
      "$scratch/random$id")
  }
  journaled_codes() { journal_codes_in "$folder/kestora.journal"; }
  # Sends $1 (key or keydown) of key $2 to the game's window, looked up afresh each time: the
  # window found first may be replaced while the game starts. Not with xdotool, which sends a key
  # for the focused window through the focus: each card's window takes the focus when it is
  # mapped, and a card restarted as the key goes out would receive it. The sender checks that
  # the window is still the game's as the key goes out: a window id is handed out again once its
  # window is gone, and may by then be another card's.
  send() {
    for _ in $(seq 20); do
      window=$(window_of "$game_pid") || fail "card $id: the window is gone: $(cat "$err")"
      "$send_key" "$window" "$game_pid" "$1" "$2" 2>/dev/null && return 0
      sleep 0.1
    done
    fail "card $id: $2 cannot be sent to the window"
  }
  launch() {  # starts the game in its own place on the screen; holds F11 once the game has begun
    (cd "$folder" && exec "$build/kestora" 2>>"$err") &
    game_pid=$!
    window=$(window_of "$game_pid") || fail "card $id: no window appeared: $(cat "$err")"
    place
    [ "$next" -le "$keys_before_game" ] || send keydown F11
  }
  # The X server keeps no picture of a covered window: a screenshot of it shows whatever lies on
  # top, such as another card's window just mapped and still black. Each card's window has a
  # column of the top row to itself, clear of the middle of the screen where windows appear.
  place() {
    x=$(((id - 1) * 340))
    for _ in $(seq 20); do
      xdotool windowmove "$window" "$x" 0 2>/dev/null &&
        xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "Position: $x,0 " && return 0
      sleep 0.1
      window=$(window_of "$game_pid") || fail "card $id: the window is gone: $(cat "$err")"
    done
    fail "card $id: the window cannot be moved to $x,0"
  }
  taken() {  # waits until the game has read $1 codes in all (a point's rally may come first)
    start_waiting
    until [ "$(journaled_codes)" -ge "$1" ]; do
      kill -0 "$game_pid" 2>/dev/null || fail "card $id: the game ended at key $next: $(cat "$err")"
      ! stuck || fail "card $id: the game did not take key $next: it has not stirred for $key_wait_limit s"
      sleep 0.05
    done
  }

  next=1
  sent=0
  kills=0
  same=0
  launch
  settle || fail "card $id: the title never waited for a key"
  while [ "$next" -le $((keys_before_game + points_killed)) ]; do
    set -- $(key_of "$next")
    send key "$1"
    sent=$((sent + $3))
    random_below 3
    if [ "$3" != 1 ] || [ "$random" != 0 ]; then
      taken "$sent"
      next=$((next + 1))
      continue
    fi
    random_below 1000
    sleep "0.$(printf '%03d' "$random")"
    expected=""
    # Waiting for a key with every key taken, and the picture the same across the check: it is
    # the screen the card has reached, and never all black.
    if waiting_for_key && [ "$(journaled_codes)" = "$sent" ] && window=$(window_of "$game_pid"); then
      import -window "$window" "png24:$scratch/before$id.png"
      if waiting_for_key && import -window "$window" "png24:$scratch/check$id.png" &&
        [ "$(pixel_difference "$scratch/before$id.png" "$scratch/check$id.png")" = 0 ]; then
        [ "$(convert "$scratch/before$id.png" -format '%[max]' info:)" != 0 ] ||
          fail "card $id (key $next): the window is all black while the card waits for a key"
        expected="$scratch/before$id.png"
      fi
    fi
    kill -9 "$game_pid"
    wait_for_game
    kills=$((kills + 1))
    cmp -s "$src/data/players.kst" "$folder/players.kst" ||
      fail "card $id, kill $kills: players.kst was written"
    [ ! -s "$folder/hiscore.kst" ] || fail "card $id, kill $kills: hiscore.kst was written"
    sent=$(journaled_codes)
    next=$(key_after_codes "$sent")
    launch
    if [ -n "$expected" ]; then
      window=$(window_of "$game_pid") || fail "card $id: the window is gone: $(cat "$err")"
      wait_for_picture "$window" "$expected" "$scratch/after$id.png" ||
        fail "card $id, kill $kills (key $next): the resumed card is not on the screen it had reached"
      same=$((same + 1))
    fi
    # Now and then a resumed card before the game is left to wait out its title-bar note, so
    # that the next kill may find it waiting for a key (F11 held keeps the thread waking).
    random_below 2
    if [ "$next" -le "$keys_before_game" ] && [ "$random" = 0 ]; then
      settle || fail "card $id: the resumed card ended"
    fi
  done

  # The rest of the card, "n" after "n" with F11 held. A held key repeats, and F11 repeats with
  # every "n": a window that loses the focus (another card's window mapped as it restarts) lets
  # go of the key. A card of one game ends within a few hundred keys taken (the replay below is
  # given 400): more means it has lost its way. However slowly a busy machine plays the rallies,
  # a card that goes on stirring is at work.
  played_out=$((sent + 400))
  start_waiting
  while kill -0 "$game_pid" 2>/dev/null; do
    cp "$folder/kestora.journal" "$scratch/journal$id" 2>/dev/null || true
    [ "$(journal_codes_in "$scratch/journal$id")" -le "$played_out" ] ||
      fail "card $id: 400 keys after the kills the card has not ended"
    ! stuck || fail "card $id: the card has not stirred for $key_wait_limit s while it played out"
    # The window goes with the card's end.
    "$send_key" "$window" "$game_pid" keydown F11 2>/dev/null || true
    "$send_key" "$window" "$game_pid" key n 2>/dev/null || true
    sleep 0.2
  done
  wait_for_game
  [ "$game_rc" = 0 ] || fail "card $id: the played-out card ended with $game_rc: $(cat "$err")"
  grep -q "set aside" "$err" && fail "card $id: $(cat "$err")"

  # Both files well formed.
  players="$folder/players.kst"
  [ "$(grep -c "$(printf '^-\\{0,1\\}[0-9]* -\\{0,1\\}[0-9]* -\\{0,1\\}[0-9]* -\\{0,1\\}[0-9]*\r$')" "$players")" = 50 ] ||
    fail "card $id: players.kst is not 50 lines of four numbers"
  [ "$(awk '{sum += $4} END {print sum}' "$players")" = 8 ] ||
    fail "card $id: players.kst does not count 8 games"
  [ "$(wc -l <"$folder/hiscore.kst")" = 10 ] || fail "card $id: hiscore.kst is not 10 lines"
  [ "$(ls "$folder" | tr '\n' ' ')" = "hiscore.kst players.kst " ] ||
    fail "card $id: the folder holds $(ls "$folder")"

  # The same card headless, from the last journal copied and "n" for every later key.
  replay="$scratch/replay$id"
  fresh_folder "$replay"
  : >"$replay/hiscore.kst"
  cp "$scratch/journal$id" "$replay/kestora.journal"
  echo "'n*400" >"$scratch/rest$id.keys"
  rc=0
  "$build/kestora-headless" --resume --keys "$scratch/rest$id.keys" --dir "$replay" \
    2>"$scratch/replay$id.err" || rc=$?
  # 120: the copy was taken while the card's end was saved; the replay completes that commit, and
  # the new card it then starts runs out of keys. The files tell either way.
  [ "$rc" = 0 ] || [ "$rc" = 120 ] ||
    fail "card $id: the headless replay ended with $rc: $(cat "$scratch/replay$id.err")"
  for file in players.kst hiscore.kst; do
    cmp -s "$replay/$file" "$folder/$file" || fail "card $id: $file differs from the uncut card's"
  done
  money=$(head -n 2 "$folder/hiscore.kst" | tr -d '\r' | awk '{print $1, $2}' | tr '\n' ' ')
  echo "$kills $same $money" >"$scratch/result$id"
}

start_xvfb
# Not a first start: the window does not list its keys in the title bar at every restart. Small
# windows, so that the three fit side by side.
mkdir -p "$XDG_CONFIG_HOME/kestora"
printf 'window-width = 320\nwindow-height = 240\n' >"$XDG_CONFIG_HOME/kestora/settings.conf"
send_key=$(send_key_tool)
pids=""
for id in $(seq "$cards"); do
  # A card that fails kills its own game, which would otherwise outlive it.
  (trap kill_started EXIT; play_card "$id") &
  pids="$pids $!"
done
failed=0
for pid in $pids; do wait "$pid" || failed=1; done
[ "$failed" = 0 ] || exit 1
kills=0
same=0
for id in $(seq "$cards"); do
  set -- $(cat "$scratch/result$id")
  kills=$((kills + $1))
  same=$((same + $2))
done
[ "$kills" -ge 12 ] || fail "only $kills kills"
echo "window kill -9: $cards cards, $kills kills ($same while waiting for a key, each back on" \
  "its screen), played out as headless gives them: $(cat "$scratch"/result* | cut -d' ' -f3- | tr '\n' ' ')"
