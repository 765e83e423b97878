#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its own table and its goals, met or missed.
# The generated data set is kept in bench-data/ (or RETAIL_BENCH_DATA) and reused by later
# runs. Every benchmark runs; the script exits non-zero when any of them missed a ratio goal
# or failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
RETAIL_BUILD_TARGET=benchmarks scripts/build.sh
BUILD_DIR="${RETAIL_BUILD_DIR:-build}"
export RETAIL_BENCH_DATA="${RETAIL_BENCH_DATA:-$PWD/bench-data}"
failed=()
for b in "$BUILD_DIR"/bench/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" "$@" || failed+=("$(basename "$b")")
done
if [ "${#failed[@]}" -gt 0 ]; then
    echo "goals missed or benchmark failed: ${failed[*]}" >&2
    exit 1
fi
