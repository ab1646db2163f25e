#!/bin/bash
# kestrel-script's mail against the demo host: the logon panel becomes the
# file ibmHHMMSS.txt in the temporary directory (the rows as shown, CR LF
# after each and one more at the end), and xdg-email hands it to the mail
# program the test registers, which receives it as the attachment.
# Usage: mail_session.sh KESTREL_SCRIPT SOURCE_DIR
set -euo pipefail
if [ "${1:-}" = --inside ]; then
    # Under the mail handler: the session, then the handler's record of it.
    script="$2" work="$3" port="$4"
    "$script" -model 2 >"$work/out" 2>&1 <<EOF || { cat "$work/out"; exit 1; }
connect 127.0.0.1:$port
wait 60
screen
mail
EOF
    python3 "$(dirname "$0")/peers/peerctl.py" wait-line "$KESTREL_MAIL_LOG" --end-- 60 ||
        { echo "the mail program was not reached"; exit 1; }
    cp "$KESTREL_MAIL_LOG" "$work/mail.log"
    cp -r "$KESTREL_MAIL_ATTACHMENTS" "$work/attachments"
    exit 0
fi

script="$1"
work="$(mktemp -d)"
export XDG_CONFIG_HOME="$work/config" TMPDIR="$work"
source "$(dirname "$0")/peers/demo_host.sh"
trap 'kill ${demo_host_pid:-} 2>/dev/null || true; wait ${demo_host_pid:-} 2>/dev/null || true; rm -rf "$work"' EXIT
start_demo_host "$script" "$work"
port="$demo_port"

fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out"; exit 1; }
bash "$(dirname "$0")/../mail/with_mail_handler.sh" bash "$0" --inside "$script" "$work" "$port" ||
    fail "the session or the mail failed"

path="$(grep -E "^$work/ibm[0-9]{6}\.txt$" "$work/out")" || fail "no mail file path"
[ "$(cat "$work/mail.log")" = "$(printf 'mailto:?attach=%s\n--end--' "$path")" ] ||
    fail "the mail program got: $(cat "$work/mail.log")"
# The screen's 24 rows with CR LF, one more CR LF: the attachment byte for byte.
sed -n '3,26p' "$work/out" | sed 's/$/\r/' >"$work/expected"
printf '\r\n' >>"$work/expected"
cmp "$work/expected" "$work/attachments/$(basename "$path")" || fail "the attachment differs"
cmp "$work/expected" "$path" || fail "the mail file differs"
