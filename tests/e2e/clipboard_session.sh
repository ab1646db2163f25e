#!/bin/bash
# kestrel-script's selection and clipboard against the demo host: a block of
# the logon panel copied as text and as CSV, and the logon typed by pasting,
# once as text with a tab and once as CSV data, where the comma moves on to the
# next field.
# Usage: clipboard_session.sh KESTREL_SCRIPT SOURCE_DIR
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
