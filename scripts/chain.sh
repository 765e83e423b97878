#!/usr/bin/env bash
# Starts a chain on this machine: a retail-server and two shops, the head office (branch 0,
# with the demo goods and cards) and a branch (branch 1), both knowing the server.
#   scripts/chain.sh                 server on the embedded SQLite database
#   scripts/chain.sh --postgresql    server on a PostgreSQL cluster of its own
# Everything lives in demo-chain/ (demo-chain-pg/ with --postgresql: shops that uploaded to one
# server do not start over on another), or RETAIL_CHAIN_DIR; the server listens on
# 127.0.0.1:8211 (or RETAIL_CHAIN_PORT). Closing both shop windows stops the server.
# Without a display the shops run under xvfb-run; a pass can then be run by hand beside them:
#   build/src/app/retail-pos --home demo-chain/head-office --sync
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
BUILD_DIR="${RETAIL_BUILD_DIR:-build}"
POS="$PWD/$BUILD_DIR/src/app/retail-pos"
SERVER="$PWD/$BUILD_DIR/src/server/retail-server"
DEFAULT_CHAIN_DIR="$PWD/demo-chain"
if [ "${1:-}" = "--postgresql" ]; then DEFAULT_CHAIN_DIR="$PWD/demo-chain-pg"; fi
CHAIN_DIR="${RETAIL_CHAIN_DIR:-$DEFAULT_CHAIN_DIR}"
PORT="${RETAIL_CHAIN_PORT:-8211}"
mkdir -p "$CHAIN_DIR"

# One key per branch, made once.
KEYS="$CHAIN_DIR/keys.txt"
if [ ! -f "$KEYS" ]; then
    umask 077
    {
        echo "# branch key"
        echo "0 $(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
        echo "1 $(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
    } >"$KEYS"
    umask 022
fi
key_of() { awk -v b="$1" '$1 == b { print $2 }' "$KEYS"; }

PIDS=()
PG_BIN=""
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ -n "$PG_BIN" ]; then
        "${PG_RUN_AS[@]}" "$PG_BIN/pg_ctl" -D "$CHAIN_DIR/pg/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
}
trap cleanup EXIT

DB_URL="sqlite:$CHAIN_DIR/central.db"
if [ "${1:-}" = "--postgresql" ]; then
    PG_BIN="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
    PG_RUN_AS=()
    if [ "$(id -u)" -eq 0 ]; then PG_RUN_AS=(runuser -u postgres --); fi
    if [ ! -d "$CHAIN_DIR/pg/data" ]; then
        mkdir -p "$CHAIN_DIR/pg"
        if [ "$(id -u)" -eq 0 ]; then chown postgres "$CHAIN_DIR/pg"; fi
        "${PG_RUN_AS[@]}" "$PG_BIN/initdb" -D "$CHAIN_DIR/pg/data" -U retail -A trust -E UTF8 --no-locale >/dev/null
    fi
    "${PG_RUN_AS[@]}" "$PG_BIN/pg_ctl" -D "$CHAIN_DIR/pg/data" -l "$CHAIN_DIR/pg/log" -w \
        -o "-c listen_addresses=127.0.0.1 -p 25432 -k $CHAIN_DIR/pg" start >/dev/null
    DB_URL="postgresql://retail@127.0.0.1:25432/postgres"
fi

# PostgreSQL's NOTICE lines (a schema object that already exists) are no news here.
PGOPTIONS="-c client_min_messages=warning" "$SERVER" --listen "127.0.0.1:$PORT" --db "$DB_URL" --keys "$KEYS" &
PIDS+=($!)
sleep 1

# A shop folder: created once, with its branch number, the branch list, the server and its key.
make_shop() {
    local home="$1" branch="$2" name="$3" demo="$4"
    if [ ! -f "$home/database/sydb.db" ]; then
        mkdir -p "$home"
        "$POS" --home "$home" --init $demo
        sqlite3 "$home/database/sydb.db" <<SQL
UPDATE DNSZ_TAB SET QYBH = $branch, MC = '$name';
INSERT INTO QY_TAB (BH, MC, UP_STATE) SELECT 1, '分店', '' WHERE NOT EXISTS (SELECT 1 FROM QY_TAB WHERE BH = 1);
INSERT INTO SERVER_INFO (BH, HOST, IP, UP_STATE) VALUES (1, '127.0.0.1:$PORT', '', '');
UPDATE OBJ_ID SET NEXT_OBJ_ID = 2 WHERE CLASS_ID = 12;
UPDATE SP_INFO SET QYBH = $branch, UP_STATE = '待更新';
UPDATE HY_INFO SET UP_STATE = '待更新';
SQL
        # The head office's dictionaries (units, suppliers, card types, ...) go to the branch.
        if [ -n "$demo" ]; then
            for t in DW_TAB GYS_TAB KFKTC_TAB SB_TAB SJ_TAB XFSM_TAB XH_TAB; do
                sqlite3 "$home/database/sydb.db" "UPDATE $t SET UP_STATE = '待更新';"
            done
        fi
        printf '[network]\nbranchKey=%s\n' "$(key_of "$branch")" >"$home/retail-pos.ini"
    fi
}
make_shop "$CHAIN_DIR/head-office" 0 "总店" --demo
make_shop "$CHAIN_DIR/branch" 1 "分店" ""

run_pos() {
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x800x24" "$POS" --home "$1"
    else
        "$POS" --home "$1"
    fi
}
echo "Server on 127.0.0.1:$PORT ($DB_URL). Log in, press 连接网络 in both shops; passes run every minute."
run_pos "$CHAIN_DIR/head-office" &
HEAD=$!
run_pos "$CHAIN_DIR/branch" &
BRANCH=$!
wait "$HEAD" "$BRANCH"
