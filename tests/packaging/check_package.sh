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
exit $status
