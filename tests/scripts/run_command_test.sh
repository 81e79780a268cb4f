#!/usr/bin/env bash
# make run as a new user meets it: with no X11 display it says so at once,
# before it installs or builds anything, and says where the eyes could be
# seen instead (a Wayland session without XWayland, an SSH login, neither);
# with a display that cannot be opened it says so and starts nothing; with
# one that opens it starts the program.
#   run_command_test.sh SOURCE_DIR
set -euo pipefail
src=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d)
xvfb=
trap '[[ -z $xvfb ]] || kill "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT

# A stand-in for the program: it leaves a mark when started.
marker=$tmp/started
printf '#!/bin/sh\ntouch "%s"\n' "$marker" >"$tmp/eyes"
chmod +x "$tmp/eyes"

# Each case: its environment, then the words the message must hold.
cases=(
  "|DISPLAY is not set|make demo"
  "WAYLAND_DISPLAY=wayland-0|has no XWayland|make demo"
  "SSH_CONNECTION=192.0.2.1 50000 192.0.2.2 22|ssh -X|DISPLAY=:0 make run"
)
for c in "${cases[@]}"; do
  IFS='|' read -r env want1 want2 <<<"$c"
  envs=(); [[ -z $env ]] || envs=("$env")
  for how in --check "$tmp/eyes"; do
    status=0
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SSH_CONNECTION "${envs[@]}" "$src/scripts/run-desktop" "$how" 2>&1) || status=$?
    [[ $status -eq 1 ]] || fail "${env:-no display}, $how: exit $status, not 1"
    [[ $out == *"$want1"* && $out == *"$want2"* ]] || fail "${env:-no display}, $how: the message lacks '$want1' or '$want2': $out"
    [[ ! -e $marker ]] || fail "${env:-no display}: the program was started"
  done
done

# make run without a display: the same word, and nothing installed or built.
status=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SSH_CONNECTION make -C "$src" run BUILD="$tmp/build" 2>&1) || status=$?
[[ $status -ne 0 ]] || fail "make run without a display succeeded"
[[ $out == *"DISPLAY is not set"* && $out != *"scripts/deps"* ]] || fail "make run without a display: $out"
[[ ! -e $tmp/build ]] || fail "make run without a display built $tmp/build"

# A display that is named but not there: said, and nothing started.
n=4000
while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
status=0
out=$(DISPLAY=:$n "$src/scripts/run-desktop" "$tmp/eyes" 2>&1) || status=$?
[[ $status -eq 1 && $out == *"display :$n cannot be opened"* ]] || fail "display :$n, not there: exit $status: $out"
[[ ! -e $marker ]] || fail "the program was started on a display that is not there"

# A display that opens: the program starts.
Xvfb -displayfd 5 -nolisten tcp 5>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 300); do [[ -s $tmp/display ]] && break; kill -0 "$xvfb" 2>/dev/null || break; sleep 0.1; done
[[ -s $tmp/display ]] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
DISPLAY=:$(cat "$tmp/display") "$src/scripts/run-desktop" --check || fail "--check refused a display that opens"
DISPLAY=:$(cat "$tmp/display") "$src/scripts/run-desktop" "$tmp/eyes" || fail "the program did not run on a display that opens"
[[ -e $marker ]] || fail "the program was not started on a display that opens"
echo "make run: every case holds"
