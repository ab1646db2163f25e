#!/usr/bin/env bash
# Each folder under src/ includes only itself and the folders below it. Bottom
# to top: platform, mapping, config, log, then engine and ssl side by side
# (neither includes the other), net, terminal, qtcore, app.
#
# Usage: layers.sh SRC_DIR. Names every include that runs up or sideways, and
# every folder missing from the order, and then fails.
set -uo pipefail

src=${1:?usage: layers.sh SRC_DIR}

rank() {
    case $1 in
        platform) echo 0 ;;
        mapping) echo 1 ;;
        config) echo 2 ;;
        log) echo 3 ;;
        engine | ssl) echo 4 ;;
        net) echo 5 ;;
        terminal) echo 6 ;;
        qtcore) echo 7 ;;
        app) echo 8 ;;
    esac
}

faults=0
fault() {
    echo "layers: $1"
    faults=$((faults + 1))
}

for dir in "$src"/*/; do
    folder=$(basename "$dir")
    [[ -n $(rank "$folder") ]] || fault "src/$folder is not in the layer order"
done

# Lines "PATH:#include "FOLDER/NAME"" for every file under src/.
while IFS= read -r line; do
    path=${line%%:*}
    file=${path#"$src"/}
    include=$(sed -E 's/^[^:]*:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$line")
    from=${file%%/*}
    to=${include%%/*}
    [[ $from == "$to" ]] && continue
    from_rank=$(rank "$from")
    to_rank=$(rank "$to")
    [[ -n $from_rank ]] || continue  # already reported above
    if [[ -z $to_rank ]]; then
        fault "src/$file includes \"$include\": $to is not in the layer order"
    elif ((to_rank >= from_rank)); then
        fault "src/$file includes \"$include\": $from may not include $to"
    fi
done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$src")

if ((faults > 0)); then
    echo "layers: $faults fault(s)"
    exit 1
fi
echo "layers: ok"
