# shellcheck shell=bash
# The demo host beside kestrel-script, for the session scripts: started on a
# port it picks itself and names in its first line.
#
# start_demo_host KESTREL_SCRIPT WORKDIR [OPTION...]: starts the demo host built
# next to KESTREL_SCRIPT with the OPTIONs, its output in WORKDIR/host.out and
# its log in WORKDIR/host.log; sets demo_host_pid and demo_port once it
# listens. When it does not start, it is stopped, its log shown, and the
# status is 1. Call it in the script's own shell, not inside $( ).
start_demo_host() {
    local script="$1" work="$2"
    shift 2
    "$(dirname "$script")/kestrel-demo-host" -port 0 "$@" >"$work/host.out" 2>"$work/host.log" &
    demo_host_pid=$!
    python3 "$(dirname "${BASH_SOURCE[0]}")/peerctl.py" wait-line "$work/host.out" \
        "listening on " 60 "$demo_host_pid" || true
    demo_port="$(awk '/^listening on/ {print $3}' "$work/host.out")"
    if [ -z "$demo_port" ]; then
        echo "the demo host did not start"
        cat "$work/host.log"
        kill "$demo_host_pid" 2>/dev/null || true
        return 1
    fi
}
