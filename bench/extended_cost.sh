#!/usr/bin/env bash
# extended_cost.sh -- the cost of soft_extended against the x87 FPU's long
# double, in time per input byte.
#
#     bench/extended_cost.sh [MEGABYTES]
#
# Builds the program both ways, evaluates the same generated expression of
# about MEGABYTES MB (default 50) with each, best of three runs, and prints
# the time per input byte.
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-50}
work=build/bench
mkdir -p "$work"

for kind in hardware software; do
    soft=$([ "$kind" = software ] && echo ON || echo OFF)
    cmake -S . -B "$work/$kind" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DSOFT_EXTENDED="$soft" >/dev/null
    cmake --build "$work/$kind" -j2 --target evaluate write_flat_expression >/dev/null
done

# Uses the benchmark's flat expression: every digit costs the scanner a
# product, a quotient and a sum.
input="$work/input.txt"
"$work/hardware/bench/write_flat_expression" $((megabytes * 1000000)) >"$input"
size=$(stat -c %s "$input")

# Prints the best of three times in nanoseconds and the line the program wrote.
best_run() {
    local dir best=""
    dir=$(mktemp -d)
    cp "$input" "$dir/input.txt"
    for _ in 1 2 3; do
        local start end
        start=$(date +%s%N)
        (cd "$dir" && "$OLDPWD/$1")
        end=$(date +%s%N)
        if [ -z "$best" ] || [ $((end - start)) -lt "$best" ]; then best=$((end - start)); fi
    done
    echo "$best $(cat "$dir/output.txt")"
    rm -r "$dir"
}

echo "input: $size bytes"
for kind in hardware software; do
    read -r ns line < <(best_run "$work/$kind/evaluate")
    awk -v kind=$kind -v ns="$ns" -v size="$size" -v line="$line" \
        'BEGIN { printf "%-9s %.3f s, %.2f ns per byte, wrote %s\n", kind, ns / 1e9, ns / size, line }'
done
