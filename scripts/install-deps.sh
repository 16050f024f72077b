#!/bin/sh
# Installs what building, running and testing uHMNav needs on Debian 12, skipping what is
# already there. Runs as root, or through sudo when it is available.
set -eu

packages="build-essential cmake ninja-build pkg-config libmosquitto-dev mosquitto libsqlite3-dev
  openssl locales
  qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev poppler-utils ser2net
  fontconfig fonts-liberation fonts-dejavu-core"

missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $package"
done
# Node.js and npm run the Signal K server the tests use. Asked for only when the commands are
# missing: a Node.js from elsewhere (NodeSource's carries its own npm) is left as it is.
command -v node >/dev/null 2>&1 || missing="$missing nodejs"
command -v npm >/dev/null 2>&1 || missing="$missing npm"
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "install-deps: these packages are missing and there is no sudo:$missing" >&2
  exit 1
fi
echo "install-deps: installing$missing"
$as_root apt-get update -qq
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing
