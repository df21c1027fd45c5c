#!/usr/bin/env bash
# The window play folder for real, under Xvfb: the manager's window, registering and choosing a
# slot starts the game in a 640x400 window titled "Untitled" showing the status screen, a key
# moves the figure, Esc Enter ends it with "Press any key to continue", and a key closes it.
# Without a display the manager refuses at once.
# Usage: window_play.sh PROGRAMS_LIST DATA_DIR (as the build's play folders are filled)
set -u
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool missing"; exit 77; }
done
programs="$1" data="$2"
work=$(mktemp -d)
display=":$((90 + $$ % 100))"
cleanup() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A new play folder, filled as the build fills the player's, with fresh slots.
cmake -DDATA="$data" -DPROGRAMS="$programs" -DPLAY="$work/play" \
  -P "$(dirname "$0")/../../cmake/fill_play_folder.cmake" || { echo "FAIL: play folder"; exit 1; }
cp -a "$work/play/window/." "$work/"

# Without a display the manager says what it needs and ends at once.
(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR timeout 10 "$work/MERIVALT.TRF" \
  2>"$work/refusal" </dev/null); status=$?
[ "$status" -eq 1 ] || { echo "FAIL: without a display: exit status $status"; exit 1; }
grep -q "needs a display" "$work/refusal" && ! grep -q "XDG_RUNTIME_DIR" "$work/refusal" ||
  { echo "FAIL: without a display: $(cat "$work/refusal")"; exit 1; }

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display" SDL_AUDIODRIVER=dummy
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fail() { echo "FAIL: $*"; [ -f "$work/shot.png" ] && cp "$work/shot.png" /tmp/window_play_fail.png; exit 1; }

# The newest window titled "Untitled", once it is mapped.
window() {
  for _ in $(seq 100); do
    local id
    id=$(xdotool search --onlyvisible --name '^Untitled$' 2>/dev/null | tail -n 1)
    [ -n "$id" ] && [ "$id" != "${1:-}" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
key() { xdotool key --window "$win" "$@"; sleep 0.15; }
# How many pixels of the cell (row, column) have the colour r,g,b.
cell_count() {
  local hex
  hex=$(IFS=,; printf '#%02X%02X%02X' $3)
  import -window "$win" "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -crop "8x16+$((($2 - 1) * 8))+$((($1 - 1) * 16))" +repage -depth 8 txt:- |
    grep -ci "$hex" || true
}
wait_cell() {  # row column rgb
  for _ in $(seq 50); do [ "$(cell_count "$1" "$2" "$3")" -gt 0 ] && return 0; sleep 0.1; done
  fail "cell ($1, $2) never showed colour $3"
}

(cd / && "$work/MERIVALT.TRF") &
game_pid=$!
win=$(window) || fail "no manager window"
# The bar (two cells of character 219 in colour 10) stands on slot A at (5, 10).
wait_cell 5 10 "85,255,85"
key Up Up Up Return
sleep 0.3
xdotool type --window "$win" --delay 50 "ANNA"
key Return
sleep 0.3
key Return
old="$win"
win=$(window "$old") || fail "no game window after choosing the slot"
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "640x400" ] || fail "game window is $geometry"
# The status screen: the hearts at (1, 46) in colour 12, the figure at (13, 13) in colour 14.
wait_cell 1 46 "255,85,85"
wait_cell 13 13 "255,255,85"
key Up
wait_cell 12 13 "255,255,85"
[ "$(cell_count 13 13 "255,255,85")" -eq 0 ] || fail "the figure is still at (13, 13)"
key Escape
sleep 0.3
key Return
# "Press any key to continue" on row 25 in colour 7.
wait_cell 25 1 "170,170,170"
wait_cell 25 24 "170,170,170"
# The prompt's "P" matches the console font's glyph pixel for pixel.
font=/usr/share/consolefonts/default8x16.psf.gz
if [ -r "$font" ]; then
  glyph=$(zcat "$font" | od -An -tu1 -j $((4 + 80 * 16)) -N 16)
  convert "$work/shot.png" -crop 8x16+0+384 +repage -depth 8 txt:- | tail -n +2 |
    awk '{split($1, p, /[,:]/); lit = ($3 != "#000000"); print p[2], p[1], lit}' > "$work/cell"
  r=0
  for bits in $glyph; do
    for c in 0 1 2 3 4 5 6 7; do
      want=$(( (bits >> (7 - c)) & 1 ))
      got=$(awk -v r=$r -v c=$c '$1 == r && $2 == c {print $3}' "$work/cell")
      [ "$got" = "$want" ] || fail "glyph P differs at row $r column $c"
    done
    r=$((r + 1))
  done
fi
key space
for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after the end prompt"
wait "$game_pid"; status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(cat "$work/GAMEA.SVN")" = $'"ANNA"\r' ] || fail "GAMEA.SVN: $(od -c "$work/GAMEA.SVN")"
[ "$(cat "$work/GAMEA.SAV")" = $'""\r' ] || fail "GAMEA.SAV changed"
echo "window play: ok"
