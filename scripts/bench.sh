#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its own table. The generated data set is
# kept in bench-data/ (or RETAIL_BENCH_DATA) and reused by later runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
RETAIL_BUILD_TARGET=benchmarks scripts/build.sh
BUILD_DIR="${RETAIL_BUILD_DIR:-build}"
export RETAIL_BENCH_DATA="${RETAIL_BENCH_DATA:-$PWD/bench-data}"
for b in "$BUILD_DIR"/bench/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" "$@"
done
