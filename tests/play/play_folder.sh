#!/usr/bin/env bash
# Where the play folders go, with real configures of the project and the play folders' own build
# step (make's play_folders/fast: the fill without building the programs, which stand in as small
# files): a plain build puts them in the player's data home, outside the build folder, so deleting
# and remaking the build keeps every saved game; tools/run-tests gives a new build folder play
# folders inside it and leaves the player's alone. HOME is a scratch folder throughout.
# Usage: play_folder.sh SOURCE_DIR
set -euo pipefail
src="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME KESTRO_BUILD_DIR CMAKE_GENERATOR
fail() { echo "FAIL: $*"; exit 1; }

configure() { cmake -G "Unix Makefiles" -S "$src" -B "$@" >/dev/null; }
play_dir() { sed -n 's/^KESTRO_PLAY_DIR:[A-Z]*=//p' "$1/CMakeCache.txt"; }
# Stands in for the build of the programs and data (marked by `version`), then runs the step that
# fills the play folders.
build_play_folders() {
  local build="$1" version="$2" file path
  while read -r file path; do
    mkdir -p "$(dirname "$path")"
    printf '#!/bin/sh\necho %s %s\n' "$file" "$version" >"$path"
    chmod +x "$path"
  done <"$build/play_programs.txt"
  mkdir -p "$build/data"
  echo "rooms $version" >"$build/data/VRIMDAT.TRF"
  echo "maze $version" >"$build/data/ZARPELO.DAT"
  make -s -C "$build" play_folders/fast >/dev/null
}
# Every file of a folder with its bytes.
snapshot() { (cd "$1" && find . -type f | sort | xargs -r md5sum); }

# tools/run-tests on a new build folder: real configures, the build and the tests stood in.
mkdir -p "$work/bin"
cat >"$work/bin/cmake" <<EOF
#!/bin/sh
case "\$1" in --build) exit 0 ;; esac
exec $(command -v cmake) -G "Unix Makefiles" "\$@"
EOF
printf '#!/bin/sh\nexit 0\n' >"$work/bin/ctest"
chmod +x "$work/bin/cmake" "$work/bin/ctest"
PATH="$work/bin:$PATH" "$src/tools/run-tests" "$work/tests" >/dev/null
[ "$(play_dir "$work/tests")" = "$work/tests/play" ] || fail "run-tests chose $(play_dir "$work/tests")"
build_play_folders "$work/tests" 1
[ -x "$work/tests/play/terminal/MERIVALT.TRF" ] || fail "no manager in the test build's play folder"
[ ! -e "$HOME/.local" ] || fail "a test build wrote into the data home: $(find "$HOME")"

# A player's plain build: the play folders in the data home, with the programs, the data and
# fresh slots.
configure "$work/build"
player="$HOME/.local/share/kestro"
[ "$(play_dir "$work/build")" = "$player" ] || fail "plain build chose $(play_dir "$work/build")"
build_play_folders "$work/build" 1
for flavour in terminal window; do
  dir="$player/$flavour"
  for program in KESTRO MERIVALT ZARPELO; do
    [ "$("$dir/$program.TRF")" = "$flavour/$program.TRF 1" ] || fail "$dir/$program.TRF"
  done
  [ "$(cat "$dir/VRIMDAT.TRF") $(cat "$dir/ZARPELO.DAT")" = "rooms 1 maze 1" ] || fail "$dir data"
  for slot in GAMEA GAMEB GAMEC; do
    for ext in SVN SAV; do
      [ "$(od -An -c "$dir/$slot.$ext" | tr -s ' ')" = ' " " \r \n' ] || fail "$dir/$slot.$ext"
    done
  done
done

# Play leaves names, saved games and the active slot; then the build folder goes, a new one is
# made and built: the programs and data are new, every file of play is as play left it.
for flavour in terminal window; do
  printf '"ANNA"\r\n' >"$player/$flavour/GAMEA.SVN"
  printf '"\005"\r\n1,2,3\r\n' >"$player/$flavour/GAMEA.SAV"
  printf '"GAMEA"\r\n' >"$player/$flavour/AKTIV.GME"
done
played="$work/played"
mkdir "$played"
cp -a "$player/." "$played/"
rm -rf "$work/build"
configure "$work/build"
build_play_folders "$work/build" 2
for flavour in terminal window; do
  [ "$("$player/$flavour/KESTRO.TRF")" = "$flavour/KESTRO.TRF 2" ] || fail "old $flavour program"
  [ "$(cat "$player/$flavour/VRIMDAT.TRF")" = "rooms 2" ] || fail "old $flavour data"
  for f in GAMEA.SVN GAMEA.SAV GAMEB.SVN GAMEB.SAV GAMEC.SVN GAMEC.SAV AKTIV.GME; do
    cmp -s "$played/$flavour/$f" "$player/$flavour/$f" || fail "the rebuild changed $flavour/$f"
  done
done
[ -z "$(find "$player" -name '*.new')" ] || fail "copies left behind: $(find "$player" -name '*.new')"

# tools/run-tests on the player's build keeps the player's play folders; XDG_DATA_HOME moves the
# data home of a new build.
PATH="$work/bin:$PATH" "$src/tools/run-tests" "$work/build" >/dev/null
[ "$(play_dir "$work/build")" = "$player" ] || fail "run-tests moved the player's play folders"
XDG_DATA_HOME="$work/data" configure "$work/xdg"
[ "$(play_dir "$work/xdg")" = "$work/data/kestro" ] || fail "XDG_DATA_HOME: $(play_dir "$work/xdg")"
before=$(snapshot "$HOME")
build_play_folders "$work/xdg" 3
[ "$(snapshot "$HOME")" = "$before" ] || fail "a build with its own data home wrote into HOME"
echo "play folder: ok"
