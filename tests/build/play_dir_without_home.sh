#!/usr/bin/env bash
# With no usable home (HOME unset, empty, relative or the root) and no XDG_DATA_HOME, configure
# stops and names -DKESTRO_PLAY_DIR instead of putting the play folders under "/.local/share";
# with the play folders named, or an XDG_DATA_HOME, it needs no home.
# Usage: play_dir_without_home.sh SOURCE_DIR
. "$(dirname "$0")/scratch.sh"
cached() { sed -n 's/^KESTRO_PLAY_DIR:[A-Z]*=//p' "$1/CMakeCache.txt"; }

# One folder for the refusals: each leaves the play folders unset for the next.
for home in unset "" home /; do
  env=(env -u HOME -u XDG_DATA_HOME)
  [ "$home" = unset ] || env+=(HOME="$home")
  out=$("${env[@]}" cmake -S "$src" -B "$work/refused" 2>&1) &&
    fail "HOME $home: configured, play folders in $(cached "$work/refused")"
  grep -q -- '-DKESTRO_PLAY_DIR' <<<"$out" ||
    fail "HOME $home: the message names no -DKESTRO_PLAY_DIR: $out"
done

env -u HOME -u XDG_DATA_HOME cmake -S "$src" -B "$work/named" -DKESTRO_PLAY_DIR="$work/play" \
  >/dev/null || fail "no HOME, -DKESTRO_PLAY_DIR given: configure failed"
[ "$(cached "$work/named")" = "$work/play" ] || fail "play folders named: $(cached "$work/named")"
env -u HOME XDG_DATA_HOME="$work/data" cmake -S "$src" -B "$work/xdg" >/dev/null ||
  fail "no HOME, XDG_DATA_HOME given: configure failed"
[ "$(cached "$work/xdg")" = "$work/data/kestro" ] || fail "XDG_DATA_HOME: $(cached "$work/xdg")"
echo "play folders without a home: ok"
