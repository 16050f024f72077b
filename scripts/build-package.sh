#!/bin/sh
# Builds the Debian package from the Release build, checks what it holds, and runs the packaged
# program unpacked: headless, on its simulated sensor, for a few seconds, with no display.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-release-tests}
scripts/install-deps.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DUHM_WERROR=ON
fi
cmake --build "$build" -j2
(cd "$build" && rm -f uhmnav_*.deb && cpack -G DEB >/dev/null)
package=$(ls "$build"/uhmnav_*_*.deb)
echo "build-package: $package"

contents=$(dpkg-deb -c "$package")
for wanted in ./usr/lib/uhmnav/uhmnav ./usr/lib/uhmnav/uhmsim ./usr/lib/uhmnav/gaugepix \
  ./usr/lib/uhmnav/gaugepix@2x ./usr/bin/uhmnav ./usr/bin/uhmsim \
  ./usr/share/applications/uhmnav.desktop ./usr/share/icons/hicolor/48x48/apps/uhmnav.png \
  ./usr/share/icons/hicolor/48x48@2/apps/uhmnav.png ./usr/share/man/man1/uhmnav.1.gz \
  ./usr/share/man/man1/uhmsim.1.gz ./usr/lib/systemd/system/uhmnav.service \
  ./usr/share/doc/uhmnav/copyright ./usr/share/doc/uhmnav/docs/user-guide.md; do
  if ! echo "$contents" | grep -q " $wanted\( \|$\)"; then
    echo "build-package: $wanted is missing from the package" >&2
    exit 1
  fi
done
for library in libqt6 libmosquitto; do
  dpkg-deb -f "$package" Depends | grep -q "$library" || {
    echo "build-package: the package does not name $library among what it depends on" >&2
    exit 1
  }
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"

# The service's sandbox, as systemd scores it: a gateway on the ship's network runs with as
# little as it needs. Offline the command's exit code says nothing, so the score is read.
unit="$unpacked/usr/lib/systemd/system/uhmnav.service"
exposure=$(systemd-analyze security --offline=true "$unit" 2>&1 |
  sed -n 's/.*Overall exposure level for uhmnav.service: \([0-9.]*\).*/\1/p')
if [ -z "$exposure" ]; then
  echo "build-package: systemd-analyze gave no exposure level for the unit" >&2
  systemd-analyze security --offline=true "$unit" >&2 || true
  exit 1
fi
if ! awk -v score="$exposure" 'BEGIN { exit !(score <= 3.0) }'; then
  echo "build-package: the unit's exposure is $exposure, above 3.0:" >&2
  systemd-analyze security --offline=true "$unit" 2>&1 | grep '✗' >&2 || true
  exit 1
fi
echo "build-package: the unit's exposure level is $exposure (3.0 at most)"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  "$unpacked/usr/bin/uhmnav" --headless --home "$unpacked/home" --demo urt \
  >"$unpacked/out" 2>&1 &
program=$!
sleep 4
kill -TERM "$program"
status=0
wait "$program" || status=$?
if [ "$status" -ne 0 ] || ! grep -q " uRT detected as datasource" "$unpacked/out"; then
  echo "build-package: the packaged program did not run headless (exit $status):" >&2
  cat "$unpacked/out" >&2
  exit 1
fi
echo "build-package: the packaged program ran headless on its simulated uRT and ended cleanly"

# The guide's chapter on setting up a gateway, its commands run against this package.
tests/e2e/gateway_guide_test.sh "$(pwd)" "$package" "$build/bin"
