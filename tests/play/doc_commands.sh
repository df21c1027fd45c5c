#!/usr/bin/env bash
# Runs the commands of README.md and HACKING.md as a reader would: every line of their code
# blocks (indented or fenced; a line ending in "\" or "|" goes on with the next), in order, in a
# fresh copy of the source tree whose build/ is this build, with HOME in a scratch folder. A
# command may chain parts with " && "; each part runs as written, except the few below that
# can't run inside a test, which are stood in for with their reason. A new command therefore
# runs too, or needs a line here. A command passes when it ends with status 0 and, when it runs
# tools/replay, the program met no run-time error.
# Usage: doc_commands.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src="$(realpath "$1")" build="$(realpath "$2")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME KESTRO_BUILD_DIR TMUX DISPLAY

# A fresh copy: the files git knows or would add (a working tree's changes included), as a git
# tree of its own for the commands that ask git; build/ is this build.
clone="$work/clone"
mkdir -p "$clone"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$src" ls-files -z --cached --others --exclude-standard |
    tar -C "$src" --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$clone" -xf -
else
  tar -C "$src" --exclude='./build*' --exclude='./play*' -cf - . | tar -C "$clone" -xf -
fi
git -C "$clone" init -q && git -C "$clone" add -A || exit 1
ln -s "$build" "$clone/build"

# The manager that the command starts shows its menu in a tmux pane.
starts_in_tmux() {
  command -v tmux >/dev/null || { echo "(tmux missing: not started)"; return 0; }
  local sock="kestro-doc-$$" shown=1
  tmux -L "$sock" new-session -d -x 80 -y 25 -c "$PWD" "TERM=xterm-256color $1; sleep 60"
  for _ in $(seq 100); do
    tmux -L "$sock" capture-pane -p -t 0 | grep -qF "REGISTER YOUR NAME" && { shown=0; break; }
    sleep 0.1
  done
  [ "$shown" -eq 0 ] || tmux -L "$sock" capture-pane -p -t 0
  tmux -L "$sock" kill-server
  return "$shown"
}
# The manager that the command starts opens its window under an Xvfb server.
starts_under_xvfb() {
  local tool
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "($tool missing: not started)"; return 0; }
  done
  local display="$HOME/display.$$" xvfb program shown=1
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$display")" SDL_AUDIODRIVER=dummy
  bash -c "$1" &
  program=$!
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Untitled$' >/dev/null 2>&1 && { shown=0; break; }
    sleep 0.1
  done
  kill "$program" 2>/dev/null
  wait "$program" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  return "$shown"
}
export -f starts_in_tmux starts_under_xvfb

# What runs for a part (its text without a trailing comment): `runs`, and `reason` when that is
# not the part itself.
stand_in() {
  local part="$1"
  runs=":"
  if [[ $part =~ ^tools/install-deps( |$) ]]; then
    reason="installs Debian packages"
  elif [[ $part =~ ^cmake\  && ! $part =~ \ -P\  ]]; then
    reason="configures or builds a build folder, which takes minutes: this build stands in as build/"
  elif [[ $part =~ ^tools/build-types( |$) ]]; then
    reason="compiles eight build folders, which takes minutes"
  elif [[ $part =~ ^(tools/run-tests|ctest)( |$) ]]; then
    reason="the test run itself"
  elif [[ $part =~ ^tools/replay\ PROGRAM\  ]]; then
    reason="the runner's synopsis"
  elif [[ $part == "tools/play" ]]; then
    reason="interactive: checked to show its menu in tmux"
    runs="starts_in_tmux 'tools/play'"
  elif [[ $part == "tools/play window" ]]; then
    reason="interactive: checked to open its window under Xvfb"
    runs="starts_under_xvfb 'tools/play window'"
  elif [[ $part =~ ^tools/bench-startup\ .*\ [0-9]+$ ]]; then
    # Status 1 is a figure over its goal: one run on a loaded machine says nothing of that.
    reason="runs 9 times: once here, its figures not held to their goal"
    runs="{ ${part% *} 1 || [ \$? -eq 1 ]; }"
  elif [[ $part =~ ^([A-Z_]+=[^ ]*\ )*tools/(run-fuzz|bench-[a-z-]+)\ .*\ [0-9]+$ ]]; then
    reason="runs for seconds: for 1 s here"
    runs="${part% *} 1"
  else
    reason=""
    runs="$part"
  fi
}

# The commands of a Markdown file, each ended by a NUL byte.
commands_of() {
  local line command="" blank=1 block=0 fence=0
  while IFS= read -r line || [ -n "$line" ]; do
    if [[ $line == '```'* ]]; then
      fence=$((1 - fence))
      continue
    fi
    if ((fence)) || { [[ $line == "    "* ]] && ((block || blank)); }; then
      ((fence)) || { block=1 && line="${line:4}"; }
      [ -n "${line// /}" ] || continue
      command+="${command:+$'\n'}$line"
      [[ $line == *'\' || $line == *'|' ]] && continue
      printf '%s\0' "$command"
      command=""
    else
      block=0
    fi
    [ -n "${line// /}" ] && blank=0 || blank=1
  done <"$1"
}

failed=0
for doc in README.md HACKING.md; do
  while IFS= read -r -d '' command; do
    script="" notes=""
    rest="$command"
    while :; do
      part="${rest%% && *}"
      part="$(sed -E 's/[[:space:]]+#.*$//' <<<"$part")"
      stand_in "$part"
      [ -z "$reason" ] || notes+="  stand-in for '$part': $reason"$'\n'
      script+="${script:+ && }$runs"
      [[ $rest == *' && '* ]] || break
      rest="${rest#* && }"
    done
    echo "== $doc: $command"
    printf '%s' "$notes"
    log="$work/log"
    (cd "$clone" && bash -c "set -eo pipefail; $script") >"$log" 2>&1
    status=$?
    # The runner's status is 0 also when the program met a run-time error (a missing file).
    if [ "$status" -eq 0 ] && [[ $script == *tools/replay* ]] && grep -q '^error ' "$log"; then
      status=1
    fi
    if [ "$status" -ne 0 ]; then
      echo "  FAILED (status $status):"
      { grep '^error ' "$log" || tail -n 30 "$log"; } | sed 's/^/    /'
      failed=1
    fi
  done < <(commands_of "$clone/$doc")
done
[ "$failed" -eq 0 ] && echo "doc commands: ok"
exit "$failed"
