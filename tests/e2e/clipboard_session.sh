#!/bin/bash
# kestrel-script's selection and clipboard against the demo host: a block of
# the logon panel copied as text and as CSV, and the logon typed by pasting,
# once as text with a tab and once as CSV data, where the comma moves on to the
# next field.
# Usage: clipboard_session.sh KESTREL_SCRIPT SOURCE_DIR
set -euo pipefail
script="$1"
host_binary="$(dirname "$script")/kestrel-demo-host"
work="$(mktemp -d)"
export XDG_CONFIG_HOME="$work/config"
"$host_binary" -port 0 >"$work/host.out" 2>"$work/host.log" &
host_pid=$!
trap 'kill $host_pid 2>/dev/null || true; wait $host_pid 2>/dev/null || true; rm -rf "$work"' EXIT
python3 "$(dirname "$0")/peers/peerctl.py" wait-line "$work/host.out" "listening on " 60 "$host_pid" || true
port="$(awk '/^listening on/ {print $3}' "$work/host.out")"
[ -n "$port" ] || { echo "the demo host did not start"; cat "$work/host.log"; exit 1; }

fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out"; exit 1; }
expect_line() { grep -qxF -- "$1" "$work/out" || fail "no line '$1'"; }

"$script" -model 2 >"$work/out" 2>&1 <<EOF || fail "a command failed"
connect 127.0.0.1:$port
wait 60
select 3 2 4 31
copy
clipboard
cursor 5 16
paste alice\tdemo
key ENTER
wait 60
screen
key PF3
wait 60
cursor 5 16
paste-csv "alice",demo
key ENTER
wait 60
screen
EOF
expect_line 'text: ENTER YOUR USERID AND PASSWORD\r\n                              '
expect_line 'csv: \"ENTER\",\"YOUR\",\"USERID\",\"AND\",\"PASSWORD\"\n'
[ "$(grep -c 'KESTREL DEMO HOST - MAIN MENU' "$work/out")" = 2 ] || fail "not logged on twice"
