#!/usr/bin/env bash
# Installs what is missing, builds, and opens the till program on a demo shop.
# The shop folder is RETAIL_HOME, or demo-shop/ in the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
BUILD_DIR="${RETAIL_BUILD_DIR:-build}"
HOME_DIR="${RETAIL_HOME:-$PWD/demo-shop}"
mkdir -p "$HOME_DIR"
args=(--home "$HOME_DIR")
if [ ! -f "$HOME_DIR/database/sydb.db" ]; then
    args+=(--demo)
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: running on a virtual display (xvfb-run)." >&2
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD_DIR/src/app/retail-pos" "${args[@]}"
fi
exec "$BUILD_DIR/src/app/retail-pos" "${args[@]}"
