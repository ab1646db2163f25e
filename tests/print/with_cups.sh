#!/bin/bash
# Runs PROGRAM against a private CUPS server with one PDF queue as its default
# destination, and returns PROGRAM's exit status.
#
# The server is a cupsd of our own, in the foreground, configured and spooling
# in a temporary directory and listening only on a Unix socket there; it is
# stopped and the directory removed when this script exits. PROGRAM gets:
#   CUPS_SERVER      the socket, so lp, lpstat and Qt's CUPS plugin use this server
#   KESTREL_PRINTER  the queue, also the server's default destination
#   KESTREL_PDF_DIR  where each printed job appears as a PDF
# Needs root: the cups-pdf backend refuses to run as anyone else.
#
# Usage: with_cups.sh PROGRAM [ARGS...]
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: with_cups.sh PROGRAM [ARGS...]" >&2
    exit 2
fi
fail() {
    echo "with_cups.sh: $*" >&2
    exit 1
}
if [ "$(id -u)" -ne 0 ]; then
    fail "needs root: the cups-pdf backend only runs as root, under a cupsd started by root"
fi
PATH="$PATH:/usr/sbin:/sbin"
ppd_source=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
for tool in cupsd lpadmin lpstat pdftocairo; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done
[ -x /usr/lib/cups/backend/cups-pdf ] && [ -f "$ppd_source" ] ||
    fail "the cups-pdf backend is missing (scripts/install-deps installs it)"

# Limit that only keeps a broken server from hanging the run.
limit=30
queue=kestrel-pdf

# Under /tmp rather than $TMPDIR: the socket path must stay short, and the
# confinement profile Debian ships for cups-pdf lets it write under /tmp.
work=$(mktemp -d /tmp/kestrel-cups.XXXXXX) || fail "cannot create a temporary directory"
cupsd_pid=""

# Stops cupsd (it stops its jobs' filters and backends) and waits until it
# has exited, for at most the limit; then removes everything.
cleanup() {
    if [ -n "$cupsd_pid" ]; then
        kill -TERM "$cupsd_pid" 2>/dev/null
        # Our child stays a zombie until reaped, so its state tells when it exited.
        for ((i = 0; i < limit * 10; i++)); do
            state=$(awk '{ print $3 }' "/proc/$cupsd_pid/stat" 2>/dev/null) || break
            [ "$state" = Z ] && break
            sleep 0.1
        done
        kill -KILL "$cupsd_pid" 2>/dev/null
        wait "$cupsd_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

show_logs() {
    echo "--- cupsd error_log (debug lines only for jobs) ---" >&2
    grep -v '^D ' "$work/log/error_log" >&2 2>/dev/null
    grep '^D .*\[Job ' "$work/log/error_log" >&2 2>/dev/null
    echo "--- cupsd output ---" >&2
    cat "$work/log/cupsd.out" >&2 2>/dev/null
    for log in "$work"/pdflog/*_log; do
        [ -f "$log" ] || continue
        echo "--- cups-pdf log ${log##*/} ---" >&2
        cat "$log" >&2
    done
}
fail_with_logs() {
    echo "with_cups.sh: $*" >&2
    show_logs
    exit 1
}

# The filters run as the user lp and must reach the spool and the PPDs inside.
chmod 0711 "$work"
mkdir -p "$work"/{root,spool/tmp,cache,state,log,client} "$work"/{pdf,pdfspool,pdflog,gstmp}
chmod 0700 "$work"/{pdf,pdfspool,pdflog,gstmp}
socket="$work/cups.sock"

cat >"$work/cups-files.conf" <<EOF
ServerRoot $work/root
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
Printcap $work/printcap
User lp
Group lp
SystemGroup root
EOF

# No TCP port, no browsing, no authentication: any local client may administer.
# A failing job is dropped so that the queue stays usable for the next one.
cat >"$work/cupsd.conf" <<EOF
Listen $socket
Browsing No
WebInterface No
LogLevel debug
ErrorPolicy abort-job
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

# cups-pdf reads its settings from /etc/cups/cups-pdf.conf and then from the
# queue's PPD defaults, which win. A PPD value ends at its first slash, so the
# directories are given relative: cups-pdf runs in cupsd's working directory,
# which is $work (cupsd -f does not change it). Nothing is written outside $work.
cp "$ppd_source" "$work/$queue.ppd"
for setting in Out:pdf AnonDirName:pdf Spool:pdfspool Log:pdflog GSTmp:gstmp Grp:lp LogType:7; do
    key=${setting%%:*}
    value=${setting#*:}
    printf '\n*OpenUI *%s: PickOne\n*Default%s: %s\n*%s %s: ""\n*CloseUI: *%s\n' \
        "$key" "$key" "$value" "$key" "$value" "$key" >>"$work/$queue.ppd"
done

# No system bus for it either: its printer and job signals would reach the
# desktop's print applets.
(cd "$work" && DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-bus" \
    exec cupsd -f -c "$work/cupsd.conf" -s "$work/cups-files.conf") \
    >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!

running=""
for ((i = 0; i < limit * 10; i++)); do
    if [ "$(lpstat -h "$socket" -r 2>/dev/null)" = "scheduler is running" ]; then
        running=yes
        break
    fi
    if ! kill -0 "$cupsd_pid" 2>/dev/null; then
        # Errors before the error log is open go to the system journal only.
        cupsd -t -c "$work/cupsd.conf" -s "$work/cups-files.conf" >&2
        fail_with_logs "cupsd exited at start"
    fi
    sleep 0.1
done
[ -n "$running" ] || fail_with_logs "cupsd did not answer on $socket within $limit seconds"

# PDFs reach cups-pdf as PostScript. Ghostscript's conversion turns embedded
# TrueType fonts into bitmap glyphs, so the text could not be read back from
# the result; pdftocairo keeps the fonts and what characters they show.
# lpadmin's copy of the PPD goes to $TMPDIR, kept inside $work too.
export CUPS_SERVER="$socket"
if ! output=$(TMPDIR="$work" lpadmin -p "$queue" -E -v cups-pdf:/ -P "$work/$queue.ppd" \
    -o pdftops-renderer-default=pdftocairo 2>&1 &&
    lpadmin -d "$queue" 2>&1); then
    echo "$output" >&2
    fail_with_logs "adding the queue $queue failed"
fi

export KESTREL_PRINTER="$queue"
export KESTREL_PDF_DIR="$work/pdf"
# The client side reads no client.conf or lpoptions of the machine, and no
# environment names another destination.
export CUPS_SERVERROOT="$work/client"
unset LPDEST PRINTER

"$@"
status=$?
if [ "$status" -ne 0 ]; then
    echo "with_cups.sh: $1 exited with status $status" >&2
    show_logs
fi
exit "$status"
