#!/bin/bash
# After connect, kestrel-script's wait is for the host's first screen, however
# long the host takes after the negotiation, also on a second connection when
# the keyboard is still unlocked from the first; wait-for sees text that comes
# later, and one for text that never comes runs out and makes the exit status 1.
# The commands come from a file with comments and blank lines, which get no
# answer. The host (peers/late_screen_host.py) pauses 1.5 s before each first
# screen and 1.0 s more before a second record.
# Usage: script_first_screen.sh KESTREL_SCRIPT SOURCE_DIR
set -euo pipefail
script="$1"
source "$(dirname "$0")/peers/common.sh"

work="$(mktemp -d)"
peers_on_exit "rm -rf '$work'"
export XDG_CONFIG_HOME="$work/config"

peers_launch 0 "$work" "$work/host.log" "$PEERS_PYTHON" "$PEERS_DIR/late_screen_host.py" ||
    { cat "$work/host.log"; exit 1; }
peers_on_exit "peers_stop_group $_peers_pid"
host="127.0.0.1:$_peers_port"

fail() { echo "FAIL: $*"; echo "--- output"; cat -A "$work/out"; echo "--- host"; cat "$work/host.log"; exit 1; }

cat >"$work/commands" <<EOF
# The first screen comes 1.5 s after the negotiation.
connect $host
wait 60
screen

  # The second record comes a second later.
wait-for SECOND RECORD 1 60
wait-for NEVER SHOWN 1

# Again on a new connection, with the keyboard unlocked from the first.
disconnect
connect $host
wait 60
screen
quit
EOF
status=0
"$script" -model 2 -f "$work/commands" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1"

# Row 3 of each screen may or may not show the second record yet: the host
# sends it a second later, and nothing holds the screen command back till then.
screen_rows() {  # screen_rows TEXT: a screen with TEXT on row 1, row 3 left out
    printf '%-80s\n' "$1"
    printf '%80s\n' ''
    for _ in $(seq 4 24); do printf '%80s\n' ''; done
}
{
    echo ok && echo ok && screen_rows "FIRST SCREEN 1" && echo ok
    echo ok && echo "error: timeout after 1 s"
    echo ok && echo ok && echo ok && screen_rows "FIRST SCREEN 2" && echo ok
    echo ok
} >"$work/expected"
sed '5d;35d' "$work/out" >"$work/compared"
diff "$work/expected" "$work/compared" >"$work/diff" || { cat "$work/diff"; fail "unexpected output"; }
grep -qx "sent second record 1" "$work/host.log" || fail "the host did not send the second record"
grep -qx "sent first screen 2" "$work/host.log" || fail "the host did not send the second first screen"
echo "script first screen passed"
