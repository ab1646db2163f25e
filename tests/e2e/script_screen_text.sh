#!/bin/bash
# kestrel-script reads parts of the screen: fields lists the fields of the
# demo host's logon panel (the password field non-display, what is typed into
# it shown as stars), ascii a title and a run of cells wrapping to the next
# row; wait-for-at waits for the panel's title at its place (and not for it
# one column off) and wait-unlock for the host's answer to ENTER. Host records handed to the engine offline show a field that
# wraps from the last cell to the first, the escapes of the field text, an
# unformatted screen without fields, and where ascii refuses.
# Usage: script_screen_text.sh KESTREL_SCRIPT SOURCE_DIR
set -euo pipefail
script="$1"
data="$2/data"
source "$(dirname "$0")/peers/common.sh"
source "$(dirname "$0")/peers/demo_host.sh"

work="$(mktemp -d)"
peers_on_exit "rm -rf '$work'"
export XDG_CONFIG_HOME="$work/config"
start_demo_host "$script" "$work"
peers_on_exit "kill $demo_host_pid 2>/dev/null || true"

fail() { echo "FAIL: $*"; echo "--- output"; cat -A "$work/out"; echo "--- host"; cat "$work/host.log"; exit 1; }
expect_line() { grep -qxF -- "$1" "$work/out" || fail "no line '$1'"; }
expect_count() { [ "$(grep -cxF -- "$2" "$work/out")" = "$1" ] || fail "not $1 times: '$2'"; }
padded() { printf '%-*s' "$1" "$2"; }

status=0
"$script" -model 2 >"$work/out" 2>&1 <<EOF || status=$?
connect 127.0.0.1:$demo_port
wait-for-at 1 2 KESTREL DEMO HOST - LOGON 60
fields
ascii 1 2 25
ascii 2 80 7
type alice
key TAB
type demo
fields
wait-for-at 1 3 KESTREL DEMO HOST 0.5
key ENTER
wait-unlock 60
ascii 1 2 29
ascii 3 2 18
EOF
[ "$status" -eq 1 ] || fail "exit status $status, not 1"

expect_count 2 "1 2 79 protected alphanumeric intensified unmodified \"$(padded 79 'KESTREL DEMO HOST - LOGON')\""
expect_line '5 16 8 unprotected alphanumeric normal unmodified "        "'
expect_line '6 16 8 unprotected alphanumeric nondisplay unmodified "        "'
expect_line '5 16 8 unprotected alphanumeric normal modified "alice   "'
expect_line '6 16 8 unprotected alphanumeric nondisplay modified "****    "'
expect_line "KESTREL DEMO HOST - LOGON"
# Column 80 of row 2, then row 3 from column 1.
expect_line "  ENTER"
# The title is at column 2; at column 3 it never comes.
expect_line "error: timeout after 0.5 s"
[ "$(grep -c '^error:' "$work/out")" = 1 ] || fail "more than one command failed"
# Once the keyboard is unlocked, the host's answer to ENTER is on the screen.
expect_line "KESTREL DEMO HOST - MAIN MENU"
expect_line "LOGGED ON AS alice"

# Offline: attributes at row 1 column 10 (unprotected, non-display, modified,
# an X after it), row 24 column 61 (protected, numeric, intensified; Q, a quote
# and a backslash after it) and row 24 column 80 (protected; AB in row 1).
"$script" -codepage "$data/ebcdic.map" >"$work/out" 2>&1 <<'EOF' || true
record F5 C3 11 5D 7F 1D 60 C1 C2 11 40 C9 1D 4D E7 11 5D 6C 1D F8 D8 7F E0
fields
record F5 C3 C8 C9
fields
ascii 24 80 1
ascii 24 80 2
ascii 25 1 1
ascii 1 81 1
ascii 1 1 -1
ascii 1 1
EOF
{
    echo ok
    echo "1 11 1890 unprotected alphanumeric nondisplay modified \"*$(padded 1889 '')\""
    echo '24 62 18 protected numeric intensified unmodified "Q\"\\               "'
    echo '1 1 9 protected alphanumeric normal unmodified "AB       "'
    echo ok
    echo ok
    echo ok  # an unformatted screen has no fields
    echo " " && echo ok
    echo "error: outside the screen"
    echo "error: outside the screen"
    echo "error: outside the screen"
    echo "error: outside the screen"
    echo "error: expected ROW COL LENGTH"
} >"$work/expected"
diff "$work/expected" "$work/out" >"$work/diff" || { cat "$work/diff"; fail "offline fields and ascii"; }
echo "script screen text passed"
