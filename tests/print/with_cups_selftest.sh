#!/bin/bash
# The private print server prints: a text file sent with lp to the queue comes
# out as a one-page PDF with the text, the queue is the server's default
# destination, the program's exit status comes back, and when the run is over
# neither the server nor its directory is left.
#
# Usage: with_cups_selftest.sh [SOURCE_DIR]
set -euo pipefail
if [ $# -ge 1 ]; then
    here="$1/tests/print"
else
    here="$(cd "$(dirname "$0")" && pwd)"
fi
# Limit that only keeps a stuck job from hanging the test.
limit=60
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

status=0
bash "$here/with_cups.sh" bash -euo pipefail -c '
    work=$1 wait_for_pdf=$2 limit=$3
    echo "$CUPS_SERVER" >"$work/socket"
    cat "$(dirname "$CUPS_SERVER")/state/cupsd.pid" >"$work/cupsd.pid"

    default=$(lpstat -d)
    [ "$default" = "system default destination: $KESTREL_PRINTER" ] ||
        { echo "default destination: $default"; exit 1; }

    echo "HELLO KESTREL" >"$work/hello.txt"
    lp -d "$KESTREL_PRINTER" "$work/hello.txt" >/dev/null
    pdf=$(bash "$wait_for_pdf" "$KESTREL_PDF_DIR" "$limit")
    text=$(pdftotext -layout "$pdf" -)
    grep -q "HELLO KESTREL" <<<"$text" || { echo "the PDF reads: $text"; exit 1; }
    pages=$(pdfinfo "$pdf" | sed -n "s/^Pages: *//p")
    [ "$pages" = 1 ] || { echo "the PDF has ${pages:-no} pages"; exit 1; }
    touch "$work/printed"
    exit 3
' with_cups "$work" "$here/wait_for_pdf.sh" "$limit" 2>"$work/stderr" || status=$?

if [ "$status" -ne 3 ] || [ ! -e "$work/printed" ]; then
    echo "FAIL: the print run ended with status $status (3 expected) or did not print"
    cat "$work/stderr"
    exit 1
fi
server_dir=$(dirname "$(cat "$work/socket")")
if [ -e "$server_dir" ]; then
    echo "FAIL: $server_dir is left behind"
    exit 1
fi
if kill -0 "$(cat "$work/cupsd.pid")" 2>/dev/null; then
    echo "FAIL: cupsd $(cat "$work/cupsd.pid") is still running"
    exit 1
fi
echo "with_cups self-test: ok"
