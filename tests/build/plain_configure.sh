#!/usr/bin/env bash
# The README's plain configure, as a player runs it: an optimised build with debug information,
# whose warnings stop nothing; -DKESTRO_WERROR=ON, as developers and CI choose, makes them
# errors.
# Usage: plain_configure.sh SOURCE_DIR
. "$(dirname "$0")/scratch.sh"

cmake -S "$src" -B "$work" >/dev/null || fail "plain configure failed"
grep -qx 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' "$work/CMakeCache.txt" ||
  fail "build type: $(grep '^CMAKE_BUILD_TYPE' "$work/CMakeCache.txt")"
f=$(flags "$work")
for flag in -O2 -g -Wall -Wextra; do
  [[ " $f " == *" $flag "* ]] || fail "no $flag in: $f"
done
[[ " $f " != *" -Werror "* ]] || fail "a plain build treats warnings as errors: $f"

cmake -S "$src" -B "$work" -DKESTRO_WERROR=ON >/dev/null || fail "configure with KESTRO_WERROR failed"
f=$(flags "$work")
[[ " $f " == *" -Werror "* ]] || fail "KESTRO_WERROR=ON: no -Werror in: $f"
# A type given stays.
cmake -S "$src" -B "$work" -DCMAKE_BUILD_TYPE=Debug >/dev/null || fail "configure as Debug failed"
grep -qx 'CMAKE_BUILD_TYPE:STRING=Debug' "$work/CMakeCache.txt" || fail "Debug was not kept"
echo "plain configure: ok"
