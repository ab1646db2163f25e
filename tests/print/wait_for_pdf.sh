#!/bin/bash
# Waits for the first complete PDF in DIR and prints its path; exits 1 when
# none is complete within SECONDS. Complete means: the server lists no
# unfinished job (lpstat -o, against $CUPS_SERVER), the file ends with %%EOF,
# and its size has not changed since the previous look.
#
# Usage: wait_for_pdf.sh DIR SECONDS
set -uo pipefail

dir=${1:?usage: wait_for_pdf.sh DIR SECONDS}
seconds=${2:?usage: wait_for_pdf.sh DIR SECONDS}

# The oldest PDF in DIR, or nothing.
first_pdf() {
    find "$dir" -maxdepth 1 -type f -name '*.pdf' -printf '%T@ %p\n' 2>/dev/null |
        sort -n | head -n 1 | cut -d' ' -f2-
}

previous=""
for ((i = 0; i < seconds * 10; i++)); do
    pdf=$(first_pdf)
    if [ -n "$pdf" ] && jobs=$(lpstat -o 2>/dev/null) && [ -z "$jobs" ] &&
        tail -c 32 "$pdf" | grep -q '%%EOF'; then
        size=$(stat -c %s "$pdf")
        if [ "$previous" = "$pdf:$size" ]; then
            echo "$pdf"
            exit 0
        fi
        previous="$pdf:$size"
    else
        previous=""
    fi
    sleep 0.1
done

echo "wait_for_pdf.sh: no complete PDF in $dir within $seconds seconds" >&2
echo "files: $(ls -l "$dir" 2>&1)" >&2
echo "jobs: $(lpstat -o 2>&1)" >&2
exit 1
