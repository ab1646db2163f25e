#!/bin/bash
# cmake --install puts the programs, the supplied files, the desktop entry
# (which makes Kestrel the handler of tn3270:// and tn3270s:// links) and the
# manual pages in place.
# Usage: install.sh KESTREL_SCRIPT SOURCE_DIR
set -euo pipefail
build="$(dirname "$(dirname "$1")")"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/kestrel bin/kestrel-script share/kestrel/tnkeys.map share/kestrel/ebcdic.map \
            share/kestrel/ebcdic.ger share/kestrel/config32.txt \
            share/applications/kestrel.desktop share/icons/hicolor/scalable/apps/kestrel.svg \
            share/man/man1/kestrel.1.gz share/man/man1/kestrel-script.1.gz; do
    [ -e "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
# Every help page, where the program looks for them beside its bin directory.
for page in "$2"/data/help/*; do
    [ -e "$prefix/share/kestrel/help/$(basename "$page")" ] || { echo "not installed: help/$(basename "$page")"; exit 1; }
done
[ -x "$prefix/bin/kestrel" ] || { echo "kestrel is not executable"; exit 1; }

entry="$prefix/share/applications/kestrel.desktop"
for line in 'Type=Application' 'Exec=kestrel /H %u' 'MimeType=x-scheme-handler/tn3270;x-scheme-handler/tn3270s;' 'Icon=kestrel'; do
    grep -qxF "$line" "$entry" || { echo "desktop entry lacks: $line"; exit 1; }
done
echo "install ok"
