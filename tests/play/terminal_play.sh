#!/usr/bin/env bash
# The terminal play folder for real, in tmux: the manager's menu, registering a name, choosing
# the slot starts the game without the shell's screen showing between, a move by arrow and one
# by keypad, Esc Enter ends it, the terminal is restored and the files are as expected.
# Usage: terminal_play.sh PROGRAMS_LIST DATA_DIR (as the build's play folders are filled)
set -u
command -v tmux >/dev/null || { echo "tmux missing"; exit 77; }
programs="$1" data="$2"
work=$(mktemp -d)
sock="kestro-play-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT
# A new play folder, filled as the build fills the player's, with fresh slots.
cmake -DDATA="$data" -DPROGRAMS="$programs" -DPLAY="$work/play" \
  -P "$(dirname "$0")/../../cmake/fill_play_folder.cmake" || { echo "FAIL: play folder"; exit 1; }
cp -a "$work/play/terminal/." "$work/"
tm() { tmux -L "$sock" "$@"; }
fail() { echo "FAIL: $*"; echo "--- screen:"; tm capture-pane -p -t play 2>/dev/null; exit 1; }
# Waits until the pane shows the text (a fixed string), up to 10 s.
wait_for() {
  for _ in $(seq 100); do
    tm capture-pane -p -t play 2>/dev/null | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "never showed: $1"
}
row() { tm capture-pane -p -t play | sed -n "${1}p"; }

# The pane's shell records the exit status and the terminal modes after the manager chain ends.
# It starts the manager once everything written to the terminal goes to a file too.
tm new-session -d -s play -x 80 -y 25 \
  "cd /; while [ ! -e '$work/go' ]; do sleep 0.05; done; TERM=tmux-256color '$work/MERIVALT.TRF'; echo \"EXIT=\$?\" > '$work/exit'; stty -a > '$work/stty'; sleep 60"
tm pipe-pane -t play "cat >> '$work/out'"
touch "$work/go"
wait_for "REGISTER YOUR NAME"
# The bar starts on slot A; up three times reaches "REGISTER YOUR NAME".
for k in Up Up Up; do tm send-keys -t play "$k"; sleep 0.1; done
tm send-keys -t play Enter
wait_for "ENTER NAME"
tm send-keys -t play -l "ANNA"
tm send-keys -t play Enter
wait_for "ANNA"
# The menu comes back with the bar on slot A: choose it.
tm send-keys -t play Enter
wait_for "Your Treasures:"
wait_for "YOU:"
start=$(row 13)
[ "${start:12:1}" = "♣" ] || fail "figure not at (13, 13): '$start'"
tm send-keys -t play Up
for _ in $(seq 50); do r=$(row 12); [ "${r:12:1}" = "♣" ] && break; sleep 0.1; done
[ "${r:12:1}" = "♣" ] || fail "the figure did not move up"
# The keypad's 2, in its application mode (which tmux's own terminfo entry does not describe),
# moves it back down.
tm send-keys -t play KP2
for _ in $(seq 50); do r=$(row 13); [ "${r:12:1}" = "♣" ] && break; sleep 0.1; done
[ "${r:12:1}" = "♣" ] || fail "the figure did not move down with the keypad's 2"
tm send-keys -t play Escape
wait_for "QUIT"
tm send-keys -t play Enter
for _ in $(seq 100); do [ -s "$work/stty" ] && break; sleep 0.1; done
[ -s "$work/stty" ] || fail "the game did not end"
grep -q "EXIT=0" "$work/exit" || fail "exit status: $(cat "$work/exit")"
grep -qE '(^| )icanon( |$)' "$work/stty" && grep -qE '(^| )echo( |$)' "$work/stty" ||
  fail "terminal not restored: $(cat "$work/stty")"
# The manager hands over to the game without the shell's screen or the cursor showing between:
# the terminal leaves its program mode once, at the end.
count() { grep -aoF -- "$1" "$work/out" | wc -l; }
[ "$(count $'\e[?1049l')" = 1 ] || fail "the normal screen came back $(count $'\e[?1049l') times"
[ "$(count $'\e[?25h')" = 1 ] || fail "the cursor was shown $(count $'\e[?25h') times"
[ "$(od -An -c "$work/AKTIV.GME" | tr -s ' ')" = ' " G A M E A " \r \n' ] || fail "AKTIV.GME: $(od -c "$work/AKTIV.GME")"
[ "$(cat "$work/GAMEA.SVN")" = $'"ANNA"\r' ] || fail "GAMEA.SVN: $(od -c "$work/GAMEA.SVN")"
# Esc Enter quits without saving: the slot's saved game is still the emptied one.
[ "$(cat "$work/GAMEA.SAV")" = $'""\r' ] || fail "GAMEA.SAV changed"
echo "terminal play: ok"
