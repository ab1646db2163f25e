#!/bin/bash
# The demo host serves TLS: with -tls every connection is TLS from its first
# byte, with -starttls the telnet START_TLS option leads into TLS, or, refused,
# the session runs in clear. A raw probe checks the host's certificate against
# the test's own authority and reads the logon panel; the host's log names the
# protocol, the cipher and the name the client asked for. A client that does not
# speak TLS is closed and the host goes on serving; a certificate or key that
# cannot be used stops the host before it listens.
# Usage: demo_host_tls_selftest.sh KESTREL_SCRIPT SOURCE_DIR
set -euo pipefail
peers="$(cd "$(dirname "${BASH_SOURCE[0]}")/peers" && pwd)"
source "$peers/common.sh"
source "$peers/demo_host.sh"
source "$peers/tls_pki.sh"
host="$(dirname "$1")/kestrel-demo-host"

fail() { echo "FAIL: $*" >&2; exit 1; }
# The probe answers the query for the display at once and must see the logon
# panel; its time limit only keeps a silent host from hanging the test.
probe() {
    "$PEERS_PYTHON" "$peers/tn_probe.py" --timeout "$PEERS_WAIT_LIMIT" --answer-query \
        --expect "USERID   ===>" --expect "PASSWORD ===>" "$@"
}
# What the host sent, as one line of hex, from a probe's transcript on stdin:
# the clear bytes and, after the handshake, what TLS carried.
host_bytes() { sed -n 's/^S //p' | tr '\n' ' '; }
# expect_log FILE LINE: waits for LINE in the host's log FILE.
expect_log() { peers_wait_line "$1" "$2" || { echo "log lacks '$2':"; cat "$1"; exit 1; }; }

work="$(mktemp -d)"
peers_on_exit "rm -rf '$work'"
hosts=()  # the hosts still running
peers_on_exit 'for pid in "${hosts[@]}"; do kill "$pid" 2>/dev/null; done'
pki="$work/pki"
make_test_pki "$pki" || fail "the test authority was not made"

# A certificate or key that cannot be used: status 2 and the reason, before listening.
while IFS='|' read -r option cert key message; do
    status=0
    "$host" -port 0 "$option" "$cert" "$key" >"$work/bad.out" 2>"$work/bad.log" || status=$?
    [ "$status" = 2 ] || fail "$option $cert $key: status $status"
    [ ! -s "$work/bad.out" ] || fail "$option $cert $key: it listened: $(cat "$work/bad.out")"
    grep -qxF "kestrel-demo-host: $message" "$work/bad.log" ||
        fail "$option $cert $key: expected '$message', got: $(cat "$work/bad.log")"
done <<CASES
-tls|$pki/missing.pem|$pki/server.key|cannot use certificate $pki/missing.pem: No such file or directory
-starttls|$pki/server.key|$pki/server.key|cannot use certificate $pki/server.key: no start line
-tls|$pki/server.pem|$pki/wrongname.key|cannot use key $pki/wrongname.key: key values mismatch
CASES

# -tls.
mkdir "$work/tls"
start_demo_host "$1" "$work/tls" -query-wait "$PEERS_WAIT_LIMIT" \
    -tls "$pki/server.pem" "$pki/server.key" || fail "the host did not start with -tls"
tls_pid="$demo_host_pid"
tls_port="$demo_port"
hosts+=("$tls_pid")
log="$work/tls/host.log"

# A plain telnet client gets no telnet from the host, only the end of the connection.
"$PEERS_PYTHON" - "$tls_port" "$PEERS_WAIT_LIMIT" <<'PLAIN' || fail "plain client"
import socket, sys
sock = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=float(sys.argv[2]))
sock.sendall(bytes([255, 251, 24, 255, 251, 0, 255, 251, 25]))  # WILL TTYPE, BINARY, EOR
received = b""
while True:
    chunk = sock.recv(4096)
    if not chunk:
        break
    received += chunk
if b"\xff\xfd" in received:
    print("the host answered in clear telnet: " + received.hex(" "))
    sys.exit(1)
PLAIN
expect_log "$log" "client 1: tls handshake failed: "
expect_log "$log" "client 1: connection closed by the host"

# TLS 1.3 with the name sent; TLS 1.2 to the address, with no name sent.
while read -r client name max version; do
    out="$(probe --tls "$pki/ca.pem" --server-name "$name" --tls-max "$max" "$tls_port")" ||
        fail "-tls to $name, TLS $max: $out"
    tls_line="$(grep '^tls ' <<<"$out")" || fail "the probe made no TLS connection: $out"
    [ "$(cut -d' ' -f2 <<<"$tls_line")" = "$version" ] || fail "not $version: $tls_line"
    sni=$([ "$name" = localhost ] && echo localhost || echo -)
    expect_log "$log" "client $client: $tls_line sni $sni"
    expect_log "$log" "client $client: panel LOGON"
done <<CASES
2 localhost 1.3 TLSv1.3
3 127.0.0.1 1.2 TLSv1.2
CASES

# The probe really checks the certificate: against another authority it fails.
out="$(probe --tls "$pki/selfsigned.pem" "$tls_port")" && fail "unverified certificate accepted: $out"
grep -q "CERTIFICATE_VERIFY_FAILED" <<<"$out" || fail "not refused for the certificate: $out"
expect_log "$log" "client 4: tls handshake failed: tlsv1 alert unknown ca"

# -starttls.
mkdir "$work/starttls"
start_demo_host "$1" "$work/starttls" -query-wait "$PEERS_WAIT_LIMIT" \
    -starttls "$pki/server.pem" "$pki/server.key" || fail "the host did not start with -starttls"
starttls_pid="$demo_host_pid"
starttls_port="$demo_port"
hosts+=("$starttls_pid")
log="$work/starttls/host.log"

# Accepted: DO START_TLS and FOLLOWS in clear (the probe requires them exactly),
# then inside TLS the negotiation from its start.
out="$(probe --starttls "$pki/ca.pem" "$starttls_port")" || fail "-starttls accepted: $out"
tls_line="$(grep '^tls ' <<<"$out")" || fail "the probe made no TLS connection: $out"
sent="$(host_bytes <<<"$out")"
[[ "$sent" == "ff fd 2e ff fa 2e 01 ff f0 ff fd 18 ff fa 18 01 ff f0 "* ]] ||
    fail "the host sent $sent"
for line in "starttls offered" "starttls accepted, sent FOLLOWS" \
    "starttls follows, starting the tls handshake" "$tls_line sni localhost" \
    "terminal type IBM-3278-2-E, 24 rows" "panel LOGON"; do
    expect_log "$log" "client 1: $line"
done

# Refused: the usual negotiation in clear right after the offer.
out="$(probe --refuse-starttls "$starttls_port")" || fail "-starttls refused: $out"
sent="$(host_bytes <<<"$out")"
[[ "$sent" == "ff fd 2e ff fd 18 ff fa 18 01 ff f0 "* ]] || fail "the host sent $sent"
expect_log "$log" "client 2: starttls refused, going on in clear"
expect_log "$log" "client 2: panel LOGON"
! grep -q "client 2: tls" "$log" || fail "TLS after a refusal: $(cat "$log")"

# Both hosts are still serving; SIGTERM ends them cleanly.
for pid in "$tls_pid" "$starttls_pid"; do
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    running=()
    for other in "${hosts[@]}"; do [ "$other" = "$pid" ] || running+=("$other"); done
    hosts=("${running[@]}")
    [ "$status" = 0 ] || fail "the host ended with status $status"
done
echo "demo host tls ok"
