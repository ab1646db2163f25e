#!/bin/bash
# Runs PROGRAM with a mail handler of the test's own as the desktop's default
# for mailto: links, so that "xdg-email --attach FILE" reaches it instead of a
# real mail client. The handler appends each argument it gets as a line of
# $KESTREL_MAIL_LOG, copies every attached file it can find into
# $KESTREL_MAIL_ATTACHMENTS, then appends the line --end--. Exits with
# PROGRAM's status and removes everything it made.
# Usage: with_mail_handler.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: with_mail_handler.sh PROGRAM [ARGUMENTS...]" >&2; exit 2; }

# xdg-email hands the whole call to a hook on PATH when there is one; the
# handler below would never be asked.
if command -v xdg-email-hook.sh >/dev/null 2>&1; then
    echo "with_mail_handler.sh: $(command -v xdg-email-hook.sh) would take the mail" >&2
    exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-mail.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# xdg-open splits the Exec line at blanks and honours no quoting.
case "$work" in *[[:space:]]*)
    echo "with_mail_handler.sh: no blanks allowed in the temp dir $work" >&2; exit 2 ;;
esac
mkdir -p "$work/data/applications" "$work/config" "$work/attachments"
: >"$work/mail.log"

cat >"$work/record-mail" <<EOF
#!/bin/sh
# Records one call: every argument on a line of its own, a copy of each file
# named by an attach= field of a mailto: argument (while it still exists), and
# --end-- last, so that a reader who sees --end-- sees all of the call.
log='$work/mail.log'
copies='$work/attachments'
EOF
cat >>"$work/record-mail" <<'EOF'
for arg in "$@"; do
    printf '%s\n' "$arg" >>"$log"
done
set -f
for arg in "$@"; do
    case $arg in mailto:*\?*) ;; *) continue ;; esac
    IFS='&'
    for field in ${arg#*\?}; do
        case $field in attach=*) ;; *) continue ;; esac
        # %XX is a byte in hex; a backslash stands for itself.
        escaped=$(printf '%s' "${field#attach=}" | sed 's/\\/\\\\/g; s/%\([0-9A-Fa-f][0-9A-Fa-f]\)/\\x\1/g')
        path=$(env printf '%b' "$escaped")
        [ -f "$path" ] && cp "$path" "$copies/"
    done
    unset IFS
done
printf '%s\n' --end-- >>"$log"
EOF
chmod +x "$work/record-mail"

cat >"$work/data/applications/kestrel-test-mail.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Kestrel test mail handler
Exec=$work/record-mail %u
MimeType=x-scheme-handler/mailto;
EOF
cat >"$work/config/mimeapps.list" <<'EOF'
[Default Applications]
x-scheme-handler/mailto=kestrel-test-mail.desktop
EOF

# Our own homes keep the user's mimeapps.list and applications out. The same
# places also lead the system search paths, so the handler is still found when
# PROGRAM points XDG_CONFIG_HOME or XDG_DATA_HOME at homes of its own.
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"
export XDG_DATA_DIRS="$work/data:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
export XDG_CONFIG_DIRS="$work/config:${XDG_CONFIG_DIRS:-/etc/xdg}"

# X-Generic makes xdg-email and xdg-open take their generic path (xdg-mime's
# default for x-scheme-handler/mailto, run by xdg-open) on any desktop, without
# asking D-Bus or the X server which desktop runs. The older hints would pick a
# desktop's own opener should a later xdg-utils look at them first.
export XDG_CURRENT_DESKTOP=X-Generic
unset DESKTOP_SESSION KDE_FULL_SESSION KDE_SESSION_VERSION GNOME_DESKTOP_SESSION_ID \
    MATE_DESKTOP_SESSION_ID LXQT_SESSION_CONFIG DESKTOP
# MAILER would replace the desktop's handler with its commands.
unset MAILER
# xdg-open asks the desktop's handlers only when there is a display; the
# handler itself never connects to one. A real display stays as it is.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export DISPLAY=:kestrel-no-display
fi
# When no handler is found the xdg tools fall back to the browsers in BROWSER
# (text browsers included); one that fails at once ends the call instead.
export BROWSER=false
# Both tools turn to a sandbox portal over D-Bus when this file exists.
if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -f "$XDG_RUNTIME_DIR/flatpak-info" ]; then
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime"
fi

export KESTREL_MAIL_LOG="$work/mail.log"
export KESTREL_MAIL_ATTACHMENTS="$work/attachments"
status=0
"$@" || status=$?
exit "$status"
