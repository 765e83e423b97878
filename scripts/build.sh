#!/usr/bin/env bash
# Configures (once) and builds the project incrementally in build/: the programs and the
# tests; the benchmarks only when asked for (scripts/bench.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${RETAIL_BUILD_DIR:-build}"
# Checkouts in other folders share ccache's objects: paths are hashed relative to the checkout.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
# RETAIL_BUILD_TARGET builds one target (scripts/bench.sh: "benchmarks") instead of everything.
cmake --build "$BUILD_DIR" -j "$(nproc)" ${RETAIL_BUILD_TARGET:+--target "$RETAIL_BUILD_TARGET"}
