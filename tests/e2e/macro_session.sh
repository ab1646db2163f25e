#!/bin/bash
# kestrel-script's keystroke macros against the demo host: ALT 2 recorded on
# the main menu (option 1, Enter, a line of text, Enter) writes its script
# file line by line; played back from the menu, it waits on the locked
# keyboard after the first Enter until the host has shown the echo panel, then
# types the line and sends the second Enter.
# Usage: macro_session.sh KESTREL_SCRIPT SOURCE_DIR
set -euo pipefail
script="$1"
work="$(mktemp -d)"
export XDG_CONFIG_HOME="$work/config"
source "$(dirname "$0")/peers/demo_host.sh"
trap 'kill ${demo_host_pid:-} 2>/dev/null || true; wait ${demo_host_pid:-} 2>/dev/null || true; rm -rf "$work"' EXIT
start_demo_host "$script" "$work"
port="$demo_port"

fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out"; exit 1; }
expect_line() { grep -qxF -- "$1" "$work/out" || fail "no line '$1'"; }

"$script" -model 2 >"$work/out" 2>&1 <<EOF || fail "a command failed"
set recordcatalog $work
connect 127.0.0.1:$port
wait 60
paste alice\tdemo
pckey RETURN
wait 60
macro-record 2 Echo hello button
status
type 1
pckey RETURN
wait 60
type hello
pckey RETURN
wait 60
macro-stop
key PF3
wait 60
macro-play 2
status
wait 60
status
screen
EOF
printf '# Script file for Lyrn W32 TN3270\n31 0 0 0 0\nd 0 0 0 1\n68 0 0 0 0\n65 0 0 0 0\n6c 0 0 0 0\n6c 0 0 0 0\n6f 0 0 0 0\nd 0 0 0 1\n' >"$work/expected"
cmp "$work/expected" "$work/kestrel.2" || fail "the script file differs"
expect_line 'message: 32897 Recording of a keyboard sequence has been completed.'
# Recording; then playing, waiting for the echo panel; then done.
expect_line 'status: |ONLINE |               |RECORD|9,14|            '
expect_line 'status: |ONLINE |X - WAIT       |PLAY|9,15|       ENTER'
expect_line 'status: |ONLINE |               |      |5,13|            '
expect_line ' YOU TYPED: hello                                                               '
[ "$(grep -c 'panel ECHO' "$work/host.log")" -ge 4 ] || fail "the host did not see both Enters twice"
