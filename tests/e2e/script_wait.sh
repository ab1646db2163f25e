#!/bin/bash
# kestrel-script's waits end on what the host does, not on how fast it does it:
# a host that pauses between negotiation steps still gets its screen waited
# for, wait-for waits for line-mode text that comes in parts, and a session
# that ends stops a wait-for at once. A small host in Python pauses where told.
# Usage: script_wait.sh KESTREL_SCRIPT SOURCE_DIR
set -euo pipefail
script="$1"
source "$(dirname "$0")/peers/common.sh"

work="$(mktemp -d)"
peers_on_exit "rm -rf '$work'"
export XDG_CONFIG_HOME="$work/config"

cat >"$work/host.py" <<'HOST'
import os, socket, sys, time

IAC, SB, SE, WILL, DO, EOR = 255, 250, 240, 251, 253, 239
TTYPE, OPT_EOR, BINARY = 24, 25, 0
# A pause longer than any quiet time a wait might take for the end of the output.
PAUSE = 1.0

def read_until(conn, ending):
    data = b""
    while not data.endswith(ending):
        chunk = conn.recv(4096)
        if not chunk:
            raise EOFError
        data += chunk
    return data

def slow_negotiation(conn):
    """TN3270 with a pause after each of the client's answers, then one screen."""
    conn.sendall(bytes([IAC, DO, TTYPE]))
    read_until(conn, bytes([IAC, WILL, TTYPE]))
    time.sleep(PAUSE)
    conn.sendall(bytes([IAC, SB, TTYPE, 1, IAC, SE]))
    read_until(conn, bytes([IAC, SE]))
    time.sleep(PAUSE)
    conn.sendall(bytes([IAC, DO, OPT_EOR, IAC, WILL, OPT_EOR, IAC, DO, BINARY, IAC, WILL, BINARY]))
    # Erase/Write, keyboard restored, "READY" at the top left.
    conn.sendall(b"\xf5\xc3" + "READY".encode("cp037") + bytes([IAC, EOR]))

def line_text(conn):
    """Line-mode text in two parts with a pause between them."""
    conn.sendall(b"first part\r\n")
    time.sleep(PAUSE)
    conn.sendall(b"second part\r\n")

def goodbye(conn):
    """Says goodbye and closes once the client has typed something."""
    conn.recv(4096)
    conn.sendall(b"goodbye\r\n")

listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(4)
with open(sys.argv[1] + ".tmp", "w") as port_file:
    port_file.write("%d\n" % listener.getsockname()[1])
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
for scenario in sys.argv[2:]:
    conn, _ = listener.accept()
    try:
        {"slow-negotiation": slow_negotiation, "line-text": line_text, "goodbye": goodbye}[scenario](conn)
        while scenario != "goodbye" and conn.recv(4096):
            pass  # until the client goes
    except (OSError, EOFError):
        pass
    conn.close()
HOST

peers_launch "@$work/host.port" "$work" "$work/host.log" "$PEERS_PYTHON" "$work/host.py" \
    "$work/host.port" slow-negotiation line-text goodbye || { cat "$work/host.log"; exit 1; }
host="127.0.0.1:$_peers_port"

fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out"; echo "--- host"; cat "$work/host.log"; exit 1; }
expect_line() { grep -qxF -- "$1" "$work/out" || fail "no line '$1'"; }
expect_text() { grep -qF -- "$1" "$work/out" || fail "no text '$1'"; }

# The screen comes after two pauses in the negotiation: wait ends with it.
"$script" -model 2 >"$work/out" 2>&1 <<EOF || fail "a command failed"
connect $host
wait 60
screen
EOF
expect_line "$(printf 'READY%75s' '')"

# Line-mode text: wait ends once some has settled, wait-for once the text named
# is there; a last word that is a number limits the wait.
"$script" -model 2 >"$work/out" 2>&1 <<EOF && fail "a wait for absent text succeeded"
connect $host
wait 60
wait-for second part
screen
wait-for absent words 0.5
EOF
expect_text "first part"
expect_text "second part"
[ "$(grep -c '^error:' "$work/out")" = 1 ] || fail "more than the last command failed"
expect_line "error: timeout after 0.5 s"

# Text that never comes: the end of the session ends the wait.
"$script" -model 2 >"$work/out" 2>&1 <<EOF && fail "wait-for succeeded"
connect $host
type x
wait-for never shown
screen
EOF
expect_line "error: disconnected"
expect_text "goodbye"
echo "script waits passed"
