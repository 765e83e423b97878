#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
BUILD_DIR="${RETAIL_BUILD_DIR:-build}"

# A PostgreSQL of our own for the server tests: a cluster in a temporary folder on a free
# loopback port, stopped and removed afterwards. initdb refuses to run as root, so the
# cluster then belongs to the postgres user.
PG_BIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)"
PG_DIR=""
PG_RUN_AS=()
stop_postgres() {
    if [ -n "$PG_DIR" ] && [ -f "$PG_DIR/data/postmaster.pid" ]; then
        "${PG_RUN_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    if [ -n "$PG_DIR" ]; then rm -rf "$PG_DIR"; fi
}
trap stop_postgres EXIT
if [ -n "$PG_BIN" ] && [ -x "$PG_BIN/initdb" ]; then
    PG_DIR="$(mktemp -d /tmp/retail-pg.XXXXXX)"
    if [ "$(id -u)" -eq 0 ]; then
        id postgres >/dev/null 2>&1 || useradd --system --no-create-home postgres
        chown postgres "$PG_DIR"
        PG_RUN_AS=(runuser -u postgres --)
    fi
    "${PG_RUN_AS[@]}" "$PG_BIN/initdb" -D "$PG_DIR/data" -U retail -A trust -E UTF8 --no-locale >/dev/null
    # A port in use makes the start fail; another is tried.
    for attempt in 1 2 3 4 5 6 7 8; do
        PG_PORT=$((20000 + RANDOM % 30000))
        if "${PG_RUN_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/log" -w -t 30 \
            -o "-c listen_addresses=127.0.0.1 -p $PG_PORT -k $PG_DIR -c fsync=off" start >/dev/null 2>&1; then
            export RETAIL_TEST_PG="postgresql://retail@127.0.0.1:$PG_PORT/postgres"
            break
        fi
    done
    if [ -z "${RETAIL_TEST_PG:-}" ]; then
        echo "PostgreSQL did not start:" >&2
        cat "$PG_DIR/log" >&2 || true
        exit 1
    fi
    echo "PostgreSQL for the server tests on 127.0.0.1:$PG_PORT"
else
    echo "PostgreSQL not found: the server tests run on SQLite only" >&2
fi

cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)"
