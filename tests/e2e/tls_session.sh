#!/bin/bash
# kestrel-script over TLS to real TLS servers on loopback, each with a
# certificate from a certificate authority made here: openssl s_server for the
# protocol versions, the certificate faults and client certificates; the demo
# host with TLS from the start and with START_TLS, directly and through dante;
# stunnel4 in front of Hercules; and a plain host that does not speak TLS.
# Usage: tls_session.sh KESTREL_SCRIPT SOURCE_DIR
set -euo pipefail
script="$1"
export KESTREL_SCRIPT="$script"
peers="$(dirname "$0")/peers"
source "$peers/tls_servers.sh"
source "$peers/tls_pki.sh"
source "$peers/hercules.sh"
source "$peers/dante.sh"
source "$peers/demo_host.sh"

work="$(mktemp -d)"
peers_on_exit "rm -rf '$work'"
export XDG_CONFIG_HOME="$work/config"
pki="$work/pki"
make_test_pki "$pki"

fail() {
    echo "FAIL: $*"
    echo "--- output"; cat "$work/out"
    [ -n "${S_SERVER_LOG:-}" ] && { echo "--- s_server"; cat "$S_SERVER_LOG"; }
    [ -f "$work/host.log" ] && { echo "--- demo host"; cat "$work/host.log"; }
    exit 1
}
expect_line() { grep -qxF -- "$1" "$work/out" || fail "no line '$1'"; }
expect_text() { grep -qF -- "$1" "$work/out" || fail "no text '$1'"; }
expect_state() { grep -q "^status: |$1|" "$work/out" || fail "not $1"; }
fingerprint() { openssl x509 -in "$1" -noout -fingerprint -sha256 | sed 's/.*=//'; }

# s_server: SERVER OPTIONS | settings before connect | host name | the outcome:
# "ok VERSION" (connected, the version `tls` prints) or the start of the error.
while IFS='|' read -r options settings name outcome; do
    [ -n "$options" ] || continue
    # shellcheck disable=SC2086
    eval "start_s_server $options"
    {
        echo "set tls 1"
        echo "set tls_cafile $pki/ca.pem"
        printf '%b\n' "$settings"
        echo "connect $name:$S_SERVER_PORT"
        echo "wait-disconnect 1"
        echo "tls"
    } | sed "s|PKI|$pki|g" >"$work/commands"
    "$script" <"$work/commands" >"$work/out" 2>&1 || true
    case $outcome in
        ok*)
            expect_line "version: ${outcome#ok }"
            expect_line "verification: verified"
            grep -q "^error: TLS failed" "$work/out" && fail "$options: $(grep '^error' "$work/out")"
            ;;
        # A TLS 1.3 host judges the client certificate after the handshake:
        # its refusal ends the session after the connect, with the message.
        *)
            expect_text "message: 0 TLS failed: $outcome"
            expect_line "error: no TLS session"
            ;;
    esac
    stop_s_server
done <<'CASES'
-cert $pki/server.pem -key $pki/server.key -tls1_3||localhost|ok TLS 1.3
-cert $pki/server.pem -key $pki/server.key -tls1_2||127.0.0.1|ok TLS 1.2
-cert $pki/server.pem -key $pki/server.key -tls1 -cipher DEFAULT@SECLEVEL=0||localhost|localhost has no TLS version in common with Kestrel, which tried TLS 1.2 and TLS 1.3.
-cert $pki/server.pem -key $pki/server.key -tls1 -cipher DEFAULT@SECLEVEL=0|set tls_min_version 1.0|localhost|ok TLS 1.0
-cert $pki/server.pem -key $pki/server.key -tls1_2 -cipher NULL-SHA256||localhost|localhost has no cipher suite in common with Kestrel.
-cert $pki/expired.pem -key $pki/expired.key||localhost|the certificate of localhost:
-cert $pki/notyet.pem -key $pki/notyet.key||localhost|the certificate of localhost:
-cert $pki/server.pem -key $pki/server.key|set tls_cafile|localhost|the certificate of localhost:
-cert $pki/wrongname.pem -key $pki/wrongname.key||localhost|the certificate of localhost:
-cert $pki/wrongname.pem -key $pki/wrongname.key|set tls_accept_name other.example|localhost|ok TLS 1.3
-cert $pki/selfsigned.pem -key $pki/selfsigned.key||localhost|the certificate of localhost:
-cert $pki/server.pem -key $pki/server.key -Verify 1 -CAfile $pki/ca.pem -tls1_2||localhost|localhost requires a client certificate.
-cert $pki/server.pem -key $pki/server.key -Verify 1 -CAfile $pki/ca.pem||localhost|localhost requires a client certificate.
-cert $pki/server.pem -key $pki/server.key -Verify 1 -CAfile $pki/ca.pem|set tls_certfile PKI/client.pem\nset tls_keyfile PKI/client.key|localhost|ok TLS 1.3
-cert $pki/server.pem -key $pki/server.key -Verify 1 -CAfile $pki/selfsigned.pem -verify_return_error -tls1_2|set tls_certfile PKI/client.pem\nset tls_keyfile PKI/client.key|localhost|localhost refused the client certificate
CASES

# The certificate faults are named with their dates, names and fingerprint.
# connect_to CERT [AUTHORITY]: a connect to s_server with CERT and its key,
# trusting AUTHORITY besides the system's; leaves s_server running.
connect_to() {
    start_s_server -cert "$pki/$1.pem" -key "$pki/$1.key"
    {
        echo "set tls 1"
        [ -n "${2:-}" ] && echo "set tls_cafile $2"
        echo "connect localhost:$S_SERVER_PORT"
    } | "$script" >"$work/out" 2>&1 || true
}
connect_to expired "$pki/ca.pem"
expect_text "The certificate expired on 2021-01-01 00:00:00 UTC (it was valid from 2020-01-01 00:00:00 UTC)."
expect_text "$(fingerprint "$pki/expired.pem")"
stop_s_server
connect_to wrongname "$pki/ca.pem"
expect_text "The certificate does not carry the name localhost; it carries: other.example."
stop_s_server
connect_to server
expect_text "The certificate was issued by CN=Kestrel Test CA, an authority this computer does not trust."
stop_s_server

# A self-signed certificate is refused, and accepted after trust with its
# fingerprint (with or without colons, either case).
connect_to selfsigned
print="$(fingerprint "$pki/selfsigned.pem")"
expect_text "The certificate is self-signed: no authority vouches for it."
expect_text "$print"
printf 'set tls 1\ntrust %s\nconnect localhost:%s\ntls\nstatus\n' \
    "$(tr -d : <<<"$print" | tr A-F a-f)" "$S_SERVER_PORT" | "$script" >"$work/out" 2>&1 ||
    fail "trust did not let the self-signed certificate through"
expect_line "fingerprint: $print"
expect_line "verification: trusted for this run by its fingerprint: The certificate is self-signed: no authority vouches for it."
expect_state ONLINE-TLS
stop_s_server

# The demo host inside TLS from the start, by name (SNI sent) and by address
# (none sent); the traffic log names the session and its certificate, and no key.
start_demo_host "$script" "$work" -tls "$pki/server.pem" "$pki/server.key" -query-wait 60
peers_on_exit "kill $demo_host_pid 2>/dev/null || true"
for name in localhost 127.0.0.1; do
    "$script" -model 2 -trace "$work/trace" >"$work/out" 2>&1 <<EOF || fail "TLS to the demo host by $name"
set tls 1
set tls_cafile $pki/ca.pem
connect $name:$demo_port
wait 60
screen
status
EOF
    expect_text "KESTREL DEMO HOST - LOGON"
    expect_state ONLINE-TLS
done
grep -q "tls TLSv1.3 TLS_AES_256_GCM_SHA384 sni localhost" "$work/host.log" || fail "no SNI seen"
grep -q "tls TLSv1.3 TLS_AES_256_GCM_SHA384 sni -" "$work/host.log" || fail "SNI sent for an address"
grep -qxF "TLS TLS 1.3 TLS_AES_256_GCM_SHA384" "$work/trace" || fail "no session in the traffic log"
grep -qxF "TLS certificate SHA-256: $(fingerprint "$pki/server.pem")" "$work/trace" ||
    fail "no fingerprint in the traffic log"
grep -qxF "TLS certificate verified" "$work/trace" || fail "no verification in the traffic log"
grep -q "PRIVATE KEY" "$work/trace" && fail "a key in the traffic log"
kill "$demo_host_pid"; wait "$demo_host_pid" 2>/dev/null || true

# START_TLS: taken when offered (directly and through dante as SOCKS 4 proxy),
# refused with starttls 0.
start_demo_host "$script" "$work" -starttls "$pki/server.pem" "$pki/server.key" -query-wait 60
peers_on_exit "kill $demo_host_pid 2>/dev/null || true"
start_dante
for route in direct socks; do
    proxy=""
    [ "$route" = socks ] && proxy="set proxy_enable 1
set proxy_host 127.0.0.1
set proxy_port $DANTE_PORT"
    "$script" -model 2 >"$work/out" 2>&1 <<EOF || fail "START_TLS $route"
set tls_cafile $pki/ca.pem
$proxy
connect localhost:$demo_port
wait 60
screen
status
EOF
    expect_text "KESTREL DEMO HOST - LOGON"
    expect_state ONLINE-TLS
done
grep -q "pass(1): tcp/connect" "$DANTE_LOG" || fail "dante carried nothing"
[ "$(grep -c "starttls follows, starting the tls handshake" "$work/host.log")" -eq 2 ] ||
    fail "START_TLS was not taken twice"
"$script" -model 2 >"$work/out" 2>&1 <<EOF || fail "START_TLS refused"
set starttls 0
connect localhost:$demo_port
wait 60
screen
status
EOF
expect_text "KESTREL DEMO HOST - LOGON"
expect_state "ONLINE "
grep -q "starttls refused, going on in clear" "$work/host.log" || fail "the refusal did not reach the host"
kill "$demo_host_pid"; wait "$demo_host_pid" 2>/dev/null || true

# stunnel4 in front of Hercules; and Hercules itself, which speaks no TLS.
HERCULES_3270_DEVICES=4 start_hercules
start_stunnel "$HERCULES_PORT" "$pki/server.pem" "$pki/server.key"
"$script" -model 2 >"$work/out" 2>&1 <<EOF || fail "TLS through stunnel to Hercules"
set tls 1
set tls_cafile $pki/ca.pem
connect localhost:$STUNNEL_PORT
wait 60
screen
status
EOF
expect_text "My PC thinks it's a MAINFRAME"
expect_state ONLINE-TLS
printf 'set tls 1\nconnect 127.0.0.1:%s\n' "$HERCULES_PORT" | "$script" >"$work/out" 2>&1 || true
expect_line "error: TLS failed: 127.0.0.1 port $HERCULES_PORT does not speak TLS (it closed the connection without a TLS answer). Secure TN3270 is usually on port 992: check the port, or choose \"No encryption\" in Connect - Advanced."
echo "tls_session: ok"
