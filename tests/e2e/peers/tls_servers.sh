# shellcheck shell=bash
# TLS servers from Debian's packages, on loopback ports: openssl's s_server
# and stunnel4. Source this file, then:
#
#   start_s_server ARG...   runs `openssl s_server -rev ARG...` (it answers
#                           every line in reverse and needs no input) on a port
#                           it binds itself; sets S_SERVER_PORT, S_SERVER_PID and
#                           S_SERVER_LOG.
#   stop_s_server           stops it.
#   start_stunnel PORT CERT KEY   a TLS front for 127.0.0.1:PORT with the
#                           certificate and key; sets STUNNEL_PORT, STUNNEL_PID,
#                           STUNNEL_LOG.
# Both stop at exit too.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

start_s_server() {
    S_SERVER_LOG="$(mktemp "${TMPDIR:-/tmp}/kestrel-s_server.XXXXXX")"
    peers_on_exit "rm -f '$S_SERVER_LOG'"
    if ! peers_launch 0 /tmp "$S_SERVER_LOG" openssl s_server -accept 127.0.0.1:0 -rev "$@"; then
        peers_start_failed "openssl s_server" 0 "$S_SERVER_LOG"
        return 1
    fi
    S_SERVER_PID="$_peers_pid"
    S_SERVER_PORT="$_peers_port"
    peers_on_exit "peers_stop_group $S_SERVER_PID 0"
}

stop_s_server() {
    peers_stop_group "${S_SERVER_PID:-}" 0
    unset S_SERVER_PID S_SERVER_PORT
}

start_stunnel() {
    local target="$1" cert="$2" key="$3" dir holder
    command -v stunnel4 >/dev/null || PATH="$PATH:/usr/bin:/usr/sbin"
    dir="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-stunnel.XXXXXX")"
    peers_on_exit "rm -rf '$dir'"
    # stunnel cannot bind port 0: it listens on a port the kernel picked and
    # that stays reserved until it is stunnel's.
    peers_hold_port || return 1
    holder="$_peers_pid"
    STUNNEL_PORT="$_peers_port"
    STUNNEL_LOG="$dir/stunnel.log"
    cat >"$dir/stunnel.conf" <<CONF
foreground = yes
pid =
output = $STUNNEL_LOG
debug = info
[tn3270s]
accept = 127.0.0.1:$STUNNEL_PORT
connect = 127.0.0.1:$target
cert = $cert
key = $key
CONF
    if ! peers_launch "$STUNNEL_PORT" "$dir" "$dir/stunnel.out" stunnel4 "$dir/stunnel.conf"; then
        peers_stop_group "$holder" 0
        peers_start_failed stunnel4 "$STUNNEL_PORT" "$dir/stunnel.out"
        return 1
    fi
    peers_stop_group "$holder" 0
    STUNNEL_PID="$_peers_pid"
    peers_on_exit "peers_stop_group $STUNNEL_PID 0"
}
