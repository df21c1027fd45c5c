#!/usr/bin/env bash
# The walkthrough through the command-line runner, as a person would replay it: a fresh play
# folder, the manager with --chain, and the finale's win at the end.
# Usage: walkthrough_replay.sh REPLAY DATA_DIR GAME_KEYS MAZE_KEYS
set -eu
replay="$1" data="$2" game_keys="$3" maze_keys="$4"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
for program in MERIVALT KESTRO ZARPELO; do echo "$program" > "$folder/$program.TRF"; done
cp "$data/VRIMDAT.TRF" "$data/ZARPELO.DAT" "$folder/"
for slot in GAMEA GAMEB GAMEC; do
  printf '""\r\n' > "$folder/$slot.SVN"
  printf '""\r\n' > "$folder/$slot.SAV"
done
out="$folder/replay.out"
cat "$game_keys" "$maze_keys" | "$replay" merivalt --folder "$folder" --chain --keys - --out "$out"
events=$(grep -E '^(run|end|error|input exhausted)' "$out" | tr '\n' ' ')
[ "$events" = "run KESTRO.TRF run ZARPELO.TRF end " ] || { echo "events: $events"; exit 1; }
grep -q '! YOU DID IT !' "$out" || { echo "no win screen"; exit 1; }
if grep -q 'FEHLER' "$out"; then echo "an internal-error screen"; exit 1; fi
echo "walkthrough replay: ok"
