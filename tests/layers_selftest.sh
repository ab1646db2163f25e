#!/usr/bin/env bash
# The layer check against small source trees: one file with one include each,
# and whether the check passes or names the file and the include.
#
# Usage: layers_selftest.sh LAYERS_SH
set -uo pipefail

check=${1:?usage: layers_selftest.sh LAYERS_SH}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0

# FILE under src/, its include line, and the line the check prints first.
cases=(
    'engine/vt.cpp|#include "engine/cell.h"|layers: ok'
    'engine/vt.cpp|#include "mapping/key_names.h"|layers: ok'
    'ssl/rsa.cpp|#include "log/traffic_log.h"|layers: ok'
    'qtcore/qt_transport.cpp|#include "terminal/terminal.h"|layers: ok'
    'app/main.cpp|#include "qtcore/qt_timers.h"|layers: ok'
    'net/session.cpp|#include <string>|layers: ok'
    'mapping/key_file.h|#include "config/settings.h"|layers: src/mapping/key_file.h includes "config/settings.h": mapping may not include config'
    'ssl/ssl_client.cpp|#include "engine/vt.h"|layers: src/ssl/ssl_client.cpp includes "engine/vt.h": ssl may not include engine'
    'log/traffic_log.cpp|  #  include "net/session.h"|layers: src/log/traffic_log.cpp includes "net/session.h": log may not include net'
    'terminal/terminal.h|#include "app/strand_view.h"|layers: src/terminal/terminal.h includes "app/strand_view.h": terminal may not include app'
    'platform/clock.h|#include "widgets/x.h"|layers: src/platform/clock.h includes "widgets/x.h": widgets is not in the layer order'
    'widgets/x.cpp|#include "platform/clock.h"|layers: src/widgets is not in the layer order'
)

for entry in "${cases[@]}"; do
    IFS='|' read -r file include expected <<<"$entry"
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$file")"
    printf '// a file\n%s\n' "$include" >"$tree/$file"

    output=$(bash "$check" "$tree")
    status=$?
    first=$(head -n 1 <<<"$output")
    want_status=1
    [[ $expected == 'layers: ok' ]] && want_status=0
    if [[ $first != "$expected" || $status -ne $want_status ]]; then
        echo "FAIL: $file with $include"
        echo "  expected (exit $want_status): $expected"
        echo "  got      (exit $status): $first"
        failures=$((failures + 1))
    fi
done

if ((failures > 0)); then
    exit 1
fi
echo "layers self-test: ok"
