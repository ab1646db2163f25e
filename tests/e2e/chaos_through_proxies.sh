#!/bin/bash
# The misbehaving host behind the real peers: through dante as SOCKS 4 proxy,
# through the text-driven proxy, over SSL 3.0 through our SSL test server, and
# over SSL through dante. The host's closes, resets and stalls then reach the
# terminal during and after the proxy step and the SSL handshake. Every command
# must be answered, and no process may crash or hang.
# Usage: chaos_through_proxies.sh KESTREL_SCRIPT SOURCE_DIR
set -euo pipefail
script="$1"
export KESTREL_SCRIPT="$script"
peers="$(cd "$(dirname "$0")/peers" && pwd)"
source "$peers/dante.sh"
source "$peers/text_proxy.sh"
source "$peers/ssl_server.sh"

work="$(mktemp -d)"
peers_on_exit "rm -rf '$work'"

peers_launch 0 "$work" "$work/host.log" "$PEERS_PYTHON" "$peers/chaos_host.py" 50000 ||
    { echo "FAIL: the chaos host did not start"; exit 1; }
host_port="$_peers_port"
start_dante
start_text_proxy
SSL_SERVER_KEY_BITS=1024 start_ssl_server "127.0.0.1:$host_port"

# The four run side by side (each proxy login waits its 2 s); each prints to a file.
chaos() {  # chaos NAME SESSIONS OPTIONS...: one kestrel-script process against the host
    local name="$1" sessions="$2"
    shift 2
    "$PEERS_PYTHON" "$peers/chaos_script.py" "$script" --batches 1 --sessions "$sessions" \
        --host-port "$host_port" "$@" >"$work/$name.out" 2>&1
}
socks=(--setting "proxy_enable 1" --setting "proxy_host 127.0.0.1"
       --setting "proxy_port $DANTE_PORT" --setting "proxy_socks_enable 1")
chaos socks 8 "${socks[@]}" &
socks_job=$!
chaos text-proxy 8 --setting "proxy_enable 1" --setting "proxy_host 127.0.0.1" \
    --setting "proxy_port $TEXT_PROXY_PORT" --setting "proxy_socks_enable 0" &
text_job=$!
chaos ssl 20 --connect-port "$SSL_SERVER_PORT" --setting "ssl 1" &
ssl_job=$!
# Through dante the destination is the SSL server.
chaos ssl-socks 8 --host-port "$SSL_SERVER_PORT" --setting "ssl 1" "${socks[@]}" &
ssl_socks_job=$!

failed=0
for name in socks text-proxy ssl ssl-socks; do
    case $name in
        socks) job=$socks_job ;; text-proxy) job=$text_job ;;
        ssl) job=$ssl_job ;; ssl-socks) job=$ssl_socks_job ;;
    esac
    wait "$job" || failed=1
    echo "== $name"
    cat "$work/$name.out"
done
echo "sessions the host played: $(grep -c "^seed" "$work/host.log"), SSL handshakes done: $(grep -c "client finished ok" "$SSL_SERVER_LOG")"
if [ "$failed" != 0 ]; then
    echo "--- host"
    tail -5 "$work/host.log"
    exit 1
fi
