#!/usr/bin/env bash
# long_input.sh -- the program's peak memory and time on half a gigabyte of
# input, beside one kilobyte.
#
# Runs the optimised program on one long sum of half a gigabyte and on a sum
# of one kilobyte: input is streamed, so the two peaks should be close.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
program="$PWD/build/release/evaluate"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

for bytes in 1024 536870912; do
    head -c "$bytes" < <(yes '1+' | tr -d '\n') >input.txt
    /usr/bin/time -f '%M %e' -o usage "$program"
    read -r peak_kib seconds <usage
    printf '%10d bytes of input: peak memory %6d KiB, %6.2f s, output %s' \
        "$bytes" "$peak_kib" "$seconds" "$(cat output.txt)"
    echo
done
