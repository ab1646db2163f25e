#!/bin/bash
# kestrel-script against hosts that misbehave on purpose: a few hundred
# sessions of random negotiation, records, halves of records and raw bytes,
# each ended by a close, a reset, a half-close, a reset as the client answers,
# or a stall. Every command must be answered, and no process may crash or hang.
# Usage: chaos_session.sh KESTREL_SCRIPT SOURCE_DIR
set -euo pipefail
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$(dirname "$0")/peers/chaos_script.py" "$1" --batches 8 --sessions 40
