#!/usr/bin/env bash
# Builds the .deb from an up-to-date build folder and checks that it holds what a till computer
# and the chain's server need.
set -euo pipefail
build="$1"
cd "$build"
rm -f retail_*.deb
cpack -G DEB >/dev/null
deb=$(ls retail_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
want=(./usr/bin/retail-pos ./usr/share/applications/retail-pos.desktop
      ./usr/share/icons/hicolor/scalable/apps/retail-pos.svg ./usr/lib/systemd/system/retail-server.service
      ./etc/retail-server/retail-server.conf)
if [ -x src/server/retail-server ]; then want+=(./usr/bin/retail-server); fi
# The till program's start-up library and the part it loads after the login, where
# retail-pos looks for them.
libdir=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -m1 '/retail/libretail-start.so$' | xargs -r dirname)
if [ -z "$libdir" ]; then
    echo "missing from $deb: libretail-start.so"
    exit 1
fi
want+=("$libdir/retail-program.so")
status=0
for f in "${want[@]}"; do
    if ! grep -qx -- "$f" <<<"$contents"; then
        echo "missing from $deb: $f"
        status=1
    fi
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6sql6-sqlite fonts-noto-cjk qt6-translations-l10n libqt6widgets6; do
    if ! grep -q "$d" <<<"$depends"; then
        echo "$deb does not depend on $d"
        status=1
    fi
done

# The unit as installed: its dynamic user must be able to bind the chain's port below 1024.
unit_dir=$(mktemp -d)
trap 'rm -rf "$unit_dir"' EXIT
dpkg-deb -x "$deb" "$unit_dir/root"
unit="$unit_dir/root/usr/lib/systemd/system/retail-server.service"
# The till program as installed finds its start-up library, and a command that needs the rest
# of the program (a replication pass, here without a server) finds the loadable part.
if ! "$unit_dir/root/usr/bin/retail-pos" --version >/dev/null; then
    echo "the installed retail-pos does not start"
    status=1
fi
if ! "$unit_dir/root/usr/bin/retail-pos" --home "$unit_dir/shop" --init; then
    echo "the installed retail-pos cannot make a shop"
    status=1
fi
"$unit_dir/root/usr/bin/retail-pos" --home "$unit_dir/shop" --sync >/dev/null 2>"$unit_dir/sync.err" || true
if grep -q "retail-program.so" "$unit_dir/sync.err"; then
    echo "the installed retail-pos does not find its loadable part:"
    cat "$unit_dir/sync.err"
    status=1
fi
for line in "AmbientCapabilities=CAP_NET_BIND_SERVICE" "LimitNOFILE="; do
    if ! grep -q "^$line" "$unit"; then
        echo "retail-server.service lacks $line"
        status=1
    fi
done
if ! grep -q "^GenericName\[zh_CN\]=" "$unit_dir/root/usr/share/applications/retail-pos.desktop"; then
    echo "retail-pos.desktop has no Chinese GenericName"
    status=1
fi
if [ -x src/server/retail-server ] && [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    # What systemd does for the unit: an unprivileged user holding only the ambient capability
    # runs the unit's command line on a port below 1024.
    port=$((600 + RANDOM % 400))
    echo "1 unit-test-key-0123456789" >"$unit_dir/keys"
    chmod 755 "$unit_dir"
    chmod 644 "$unit_dir/keys"
    mkdir -m 777 "$unit_dir/state"
    setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=+net_bind_service \
        --ambient-caps=+net_bind_service src/server/retail-server --keys "$unit_dir/keys" \
        --listen "127.0.0.1:$port" --db "sqlite:$unit_dir/state/central.db" >"$unit_dir/log" 2>&1 &
    server=$!
    listening=0
    for _ in $(seq 1 100); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then listening=1; break; fi
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    if [ "$listening" -ne 1 ]; then
        echo "retail-server did not listen on port $port as an unprivileged user with CAP_NET_BIND_SERVICE:"
        cat "$unit_dir/log"
        status=1
    fi
fi
exit $status
