#!/bin/bash
# Runs a test program on a virtual X display of its own: starts Xvfb on the
# first free display number, runs PROGRAM with DISPLAY set to it on Qt's xcb
# platform, and stops the server (and with it every X client left) at the end.
# Usage: under_xvfb.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
work="$(mktemp -d)"
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true; rm -rf "$work"' EXIT
# Xvfb writes its display number once it accepts clients; it ends the line
# with a newline, or closes the pipe unwritten when it fails.
if ! read -r -t 60 display <"$work/display" || [ -z "$display" ]; then
    echo "Xvfb did not start"
    cat "$work/xvfb.log"
    exit 1
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
