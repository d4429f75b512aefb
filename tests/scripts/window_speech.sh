#!/bin/sh
# The window speaks through speech-dispatcher. With a stand-in for its client library that
# writes down what it is asked to say, `kestora --speak` says at every key read the words that
# kestora-headless --speech writes for the same keys; Alt+R says the screen on view, Alt+S stops
# speech and the setting is remembered; a card resumed is said to be. Where no speech server
# answers, or a hung one that never answers, the window starts and plays silently with one line
# on stderr.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"
export SDL_AUDIODRIVER=dummy  # no sound card here; its absence would fill stderr

mkdir "$scratch/speechd" "$scratch/nothing"
cc -shared -fPIC -O1 -o "$scratch/speechd/libspeechd.so.2" "$src/tests/scripts/lib/fake_speechd.c" ||
  fail "cannot build the stand-in libspeechd.so.2"

printf "'s Down Enter 'a" >"$scratch/script"
fresh_folder "$scratch/headless"
rc=0
"$build/kestora-headless" --keys "$scratch/script" --dir "$scratch/headless" \
  --speech "$scratch/expected" || rc=$?
[ "$rc" = 120 ] || fail "headless run ended with $rc, not 120 (keys used up)"

# The lines spoken so far, without the cancels and sound icons.
spoken() { grep -v '^(' "$scratch/said" || true; }

start_xvfb
fresh_folder "$scratch/window"
export KESTORA_SPEECH_LOG="$scratch/said"
export LD_LIBRARY_PATH="$scratch/speechd"
start_game "$scratch/window" --speak
window=$(window_of "$game_pid") || fail "no window appeared: $(cat "$scratch/stderr")"
settle || fail "the game ended at the title: $(cat "$scratch/stderr")"
for key in s Down Return a; do press "$key"; done
spoken >"$scratch/heard"
diff "$scratch/expected" "$scratch/heard" >&2 || fail "the window said other words than --speech"

# Alt+R says the whole screen on view, not only the letter just typed.
xdotool key --window "$window" alt+r
for _ in $(seq 100); do [ "$(spoken | wc -l)" -gt "$(wc -l <"$scratch/expected")" ] && break; sleep 0.1; done
[ "$(spoken | tail -n 1)" = "Bettor 1, please enter your name: a" ] ||
  fail "Alt+R said \"$(spoken | tail -n 1)\", not the screen on view"
# Every window key says what it did; a question of the speech is answered from what the game
# reported, here nothing yet.
said_after() {  # said_after KEY WORDS: KEY says WORDS
  before=$(spoken | wc -l)
  xdotool key --window "$window" "$1"
  for _ in $(seq 100); do [ "$(spoken | wc -l)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(spoken | tail -n 1)" = "$2" ] || fail "$1 said \"$(spoken | tail -n 1)\", not \"$2\""
}
# The words are those the window's notice shows.
said_after alt+m "Sound off"
said_after alt+m "Sound on"
said_after alt+p "Paused — Pause or Alt+P goes on"
said_after alt+p "Going on"
said_after alt+1 "Post 1 is not on a board yet."
extra=5

# Alt+S says that speech is off, and then nothing more.
xdotool key --window "$window" alt+s
press b
[ "$(spoken | wc -l)" = "$(($(wc -l <"$scratch/expected") + 2 + extra))" ] ||
  fail "speech went on after Alt+S"
[ "$(spoken | tail -n 1)" = "Speech off" ] || fail "Alt+S said \"$(spoken | tail -n 1)\""
grep -q '^speak = no' "$XDG_CONFIG_HOME/kestora/settings.conf" ||
  fail "Alt+S is not remembered: $(cat "$XDG_CONFIG_HOME/kestora/settings.conf")"
"$(close_tool)" "$window"
wait_for_game
[ "$game_rc" = 130 ] || fail "closing the window ended the run with $game_rc, not 130"
[ ! -s "$scratch/stderr" ] || fail "stderr: $(cat "$scratch/stderr")"

# Started again in that folder, the card is resumed at the name being typed: the first words are
# the offer of a new card, which the title shows, and then the whole screen on view.
: >"$scratch/said"
start_game "$scratch/window" --speak
window=$(window_of "$game_pid") || fail "no window appeared on resuming: $(cat "$scratch/stderr")"
settle || fail "the resumed card ended: $(cat "$scratch/stderr")"
resumed="Card resumed — Alt+N starts a new card. Bettor 1, please enter your name: Ab"
[ "$(spoken)" = "$resumed" ] || fail "on resuming the window said \"$(spoken)\", not \"$resumed\""
"$(close_tool)" "$window"
wait_for_game
[ "$game_rc" = 130 ] || fail "closing the resumed card's window ended the run with $game_rc"

# No speech server: the system's libspeechd.so.2 (scripts/install-deps installs it) is pointed at
# a socket nobody listens on and may start no server of its own. Silence.
export LD_LIBRARY_PATH="$scratch/nothing"
export SPEECHD_ADDRESS="unix_socket:$scratch/nothing/speechd.sock" SPEECHD_CMD="$scratch/nothing/server"
fresh_folder "$scratch/silent"
start_game "$scratch/silent" --speak
window=$(window_of "$game_pid") || fail "no window appeared without speech: $(cat "$scratch/stderr")"
settle || fail "the game ended without speech: $(cat "$scratch/stderr")"
for key in s Down Return; do press "$key"; done
waiting_for_key || fail "the game does not wait at the name without speech"
"$(close_tool)" "$window"
wait_for_game
[ "$game_rc" = 130 ] || fail "without speech, closing the window ended the run with $game_rc"
[ "$(wc -l <"$scratch/stderr")" = 1 ] && grep -q 'no speech' "$scratch/stderr" ||
  fail "without speech, stderr is not one line about it: $(cat "$scratch/stderr")"
silent=$(cat "$scratch/stderr")

# A hung server, which accepts the connection and never answers, is no server either: with
# `speak = yes` remembered the window starts, takes keys and closes, silent, with one line.
cc -O1 -o "$scratch/hung_speechd" "$src/tests/scripts/lib/hung_speechd.c" || fail "cannot build the hung server"
"$scratch/hung_speechd" "$scratch/nothing/hung.sock" >"$scratch/hung.out" &
for _ in $(seq 100); do [ -s "$scratch/hung.out" ] && break; sleep 0.05; done
[ -s "$scratch/hung.out" ] || fail "the hung server did not start"
export SPEECHD_ADDRESS="unix_socket:$scratch/nothing/hung.sock"
printf 'speak = yes\n' >"$XDG_CONFIG_HOME/kestora/settings.conf"
fresh_folder "$scratch/hung"
start_game "$scratch/hung"
window=$(window_of "$game_pid") || fail "no window appeared with a hung server: $(cat "$scratch/stderr")"
settle || fail "the game ended with a hung server: $(cat "$scratch/stderr")"
for key in s Down Return a; do press "$key"; done
"$(close_tool)" "$window"
wait_for_game 30
[ "$game_rc" = 130 ] || fail "with a hung server, closing the window ended the run with $game_rc"
[ "$(wc -l <"$scratch/stderr")" = 1 ] && grep -q 'no speech (the speech-dispatcher server does not answer)' "$scratch/stderr" ||
  fail "with a hung server, stderr is not one line about it: $(cat "$scratch/stderr")"
grep -q '^speak = yes' "$XDG_CONFIG_HOME/kestora/settings.conf" || fail "the hung server switched speech off"
echo "window speech: $(wc -l <"$scratch/expected") lines as --speech writes them; silent: $silent; hung server: $(cat "$scratch/stderr")"
