#!/bin/bash
# with_mail_handler.sh puts its recording handler where xdg-email finds it:
# "xdg-email --utf8 --attach FILE", even in the C locale, reaches the handler
# with the single argument
#   mailto:?attach=<FILE made absolute by readlink -f, percent-encoded>
# where every byte except A-Z a-z 0-9 @ . - / and backslash is %XX (upper-case
# hex of the UTF-8 bytes: a blank is %20, _ is %5F, ä is %C3%A4); the handler
# keeps a copy of the file. It wins over the mailto: handler the system or the
# user prefers, also when PROGRAM sets homes of its own (XDG_CONFIG_HOME,
# XDG_DATA_HOME) as the session scripts do, and whatever desktop session the
# test runs in. The wrapper passes PROGRAM's exit status on and leaves nothing
# behind.
# Usage: with_mail_handler_selftest.sh [ANY...] (unused)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
peerctl="$here/../e2e/peers/peerctl.py"
python="${PEERS_PYTHON:-python3}"
# The limit only keeps a lost call from hanging the test.
limit="${PEERS_WAIT_LIMIT:-60}"
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "${1:-}" = --inside ]; then
    # Runs under the wrapper, as the product would: xdg-email in the background,
    # the handler's --end-- awaited. --inside FILE OUTDIR HOMES
    file="$2" out="$3"
    if [ "$4" = own-homes ]; then
        export XDG_CONFIG_HOME="$out/config" XDG_DATA_HOME="$out/data"
        mkdir "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
    fi
    LC_ALL=C xdg-email --utf8 --attach "$file" >"$out/xdg-email.out" 2>&1 &
    mailer=$!
    "$python" "$peerctl" wait-line "$KESTREL_MAIL_LOG" --end-- "$limit" "$mailer" ||
        fail "the handler did not finish a call: $(cat "$out/xdg-email.out")"
    status=0
    wait "$mailer" || status=$?
    [ "$status" -eq 0 ] || fail "xdg-email exited with $status: $(cat "$out/xdg-email.out")"
    cp "$KESTREL_MAIL_LOG" "$out/mail.log"
    cp -r "$KESTREL_MAIL_ATTACHMENTS" "$out/attachments"
    dirname "$KESTREL_MAIL_LOG" >"$out/handler-dir"
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/mail"
file="$work/mail/screen 1_ä.txt"
printf 'KESTREL SCREEN\nline two\n' >"$file"

# A mail client the system prefers: named by the system's mimeapps.list and
# of high preference itself. Reaching it fails the call.
mkdir -p "$work/system/applications" "$work/system-config"
printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Decoy mail client' 'Exec=false %u' \
    'MimeType=x-scheme-handler/mailto;' 'InitialPreference=9' \
    >"$work/system/applications/decoy-mail.desktop"
printf '%s\n' '[Default Applications]' 'x-scheme-handler/mailto=decoy-mail.desktop' \
    >"$work/system-config/mimeapps.list"
export XDG_DATA_DIRS="$work/system:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
export XDG_CONFIG_DIRS="$work/system-config:${XDG_CONFIG_DIRS:-/etc/xdg}"
# The user's session: a desktop of its own, a mailer command and the decoy as
# the user's choice.
mkdir -p "$work/home/.config"
cp "$work/system-config/mimeapps.list" "$work/home/.config/"
export HOME="$work/home" XDG_CURRENT_DESKTOP=KDE DESKTOP_SESSION=gnome MAILER=false
unset XDG_CONFIG_HOME XDG_DATA_HOME

# Only the name is spelled out; the temp dir's path is encoded the same way.
dir="$("$python" -c '
import sys
safe = set(b"@.-/\\") | set(range(0x30, 0x3a)) | set(range(0x41, 0x5b)) | set(range(0x61, 0x7b))
print("".join(chr(b) if b in safe else "%%%02X" % b for b in sys.argv[1].encode()))
' "$(readlink -f "$work/mail")")"
expected="mailto:?attach=$dir/screen%201%5F%C3%A4.txt
--end--"

for homes in wrapper own-homes; do
    run="$work/$homes"
    mkdir "$run"
    bash "$here/with_mail_handler.sh" bash "${BASH_SOURCE[0]}" --inside "$file" "$run" "$homes" ||
        fail "$homes: the run under the handler failed"
    [ "$(cat "$run/mail.log")" = "$expected" ] || fail "$homes: the handler recorded:
$(cat "$run/mail.log")
instead of:
$expected"
    cmp "$file" "$run/attachments/screen 1_ä.txt" ||
        fail "$homes: the handler's copy differs from the attachment"
    [ ! -e "$(cat "$run/handler-dir")" ] || fail "the wrapper left $(cat "$run/handler-dir") behind"
done

status=0
bash "$here/with_mail_handler.sh" bash -c 'exit 7' || status=$?
[ "$status" -eq 7 ] || fail "the wrapper exited with $status, not with its program's 7"
echo "PASS"
