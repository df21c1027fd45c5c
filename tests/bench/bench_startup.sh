#!/usr/bin/env bash
# The start-up benchmark end to end, one run each: every program of both flavours gets a time
# and a ratio to its floor. Its timer gives no time for a program that ends, keeps drawing or
# never shows the text asked for, waits out a busy silence, and times the last of a screen drawn
# in two goes.
# Usage: bench_startup.sh SOURCE_DIR BUILD_DIR
set -u
command -v Xvfb >/dev/null || { echo "Xvfb missing"; exit 77; }
src="$1"
build="$2"
timer="$build/tools/first_screen/first_screen"
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
export TERM=xterm-256color SDL_AUDIODRIVER=dummy

out=$("$src/tools/bench-startup" "$build" 1)
status=$?
echo "$out"
[ "$status" -le 1 ] || fail "bench-startup failed ($status)"
for flavour in terminal window; do
  for name in "manager" "game on a saved slot" "finale"; do
    echo "$out" | grep -qE "^$flavour +$name +[0-9]+ +[0-9.]+ +[0-9.]+ +[0-9.]+" ||
      fail "no figures for $flavour $name"
  done
done

# A screen drawn in two goes, 300 ms apart: the end of the second counts, unless the timer is
# told that a shorter rest ends the screen.
printf '#!/bin/sh\nprintf one; sleep 0.3; printf two; exec sleep 10\n' >"$work/two_goes"
printf '#!/bin/sh\nexec yes\n' >"$work/no_rest"
# Silent, but busy in between, as a program reading its files is: not yet at rest.
printf '#!/bin/sh\nprintf one; i=0; while [ $i -lt 100000 ]; do i=$((i+1)); done; printf two; exec sleep 10\n' >"$work/busy"
chmod +x "$work/two_goes" "$work/no_rest" "$work/busy"
"$timer" --quiet 50 --expect two "$work/busy" >/dev/null || fail "a busy program was taken as drawn"
t=$("$timer" --quiet 600 --expect onetwo "$work/two_goes") || fail "two goes: no time"
awk -v t="${t%% *}" 'BEGIN { exit !(t >= 300 && t < 600) }' || fail "two goes took $t"
[ "${t#* }" = 6 ] || fail "two goes wrote ${t#* } bytes"
t=$("$timer" --quiet 100 "$work/two_goes") || fail "first go: no time"
awk -v t="${t%% *}" 'BEGIN { exit !(t < 300) }' || fail "the first go took $t"
"$timer" --quiet 100 --expect two "$work/two_goes" && fail "the second go was not yet shown"
"$timer" --timeout 1000 "$work/no_rest" && fail "a program that never rests got a time"

# The manager beside an empty program file ends at once, in either flavour.
cp "$build/merivalt" "$work/merivalt"
: >"$work/MERIVALT.TRF"
"$timer" "$work/merivalt" && fail "the terminal manager ended, yet got a time"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1000); do
  grep -q '[0-9]' "$work/display" 2>/dev/null && break
  sleep 0.01
done
export DISPLAY=":$(cat "$work/display")"
cp "$build/merivalt-window" "$work/merivalt"
: >"$work/MERIVALT.TRF"
"$timer" --window "$work/merivalt" && fail "the window manager ended, yet got a time"
echo "bench-startup: ok"
