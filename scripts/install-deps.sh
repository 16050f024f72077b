#!/bin/sh
# Installs what building and running uHMNav needs on Debian 12, skipping what is already there,
# and with --all what its tests need besides (a broker, ser2net, the Signal K server's Node.js,
# GoogleTest and Google Benchmark, poppler, systemd-analyze, netcat, clang-format). Runs as root,
# or through sudo when it is available.
# usage: install-deps.sh [--run|--all] [--list]   (--all when not given; --list prints the
#        packages and installs nothing)
set -eu

# To build the program and run it, on its simulated sensor or a real one.
run_packages="build-essential cmake ninja-build pkg-config libmosquitto-dev libsqlite3-dev
  locales qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libdeflate-dev
  fontconfig fonts-liberation fonts-dejavu-core"
# To build and run every test, and check the package.
test_packages="mosquitto openssl libgtest-dev libgmock-dev libbenchmark-dev poppler-utils ser2net
  systemd netcat-openbsd clang-format"

mode=--all
list=""
for argument in "$@"; do
  case $argument in
    --run | --all) mode=$argument ;;
    --list) list=yes ;;
    *)
      echo "usage: install-deps.sh [--run|--all] [--list]" >&2
      exit 2
      ;;
  esac
done
packages=$run_packages
[ "$mode" = --all ] && packages="$run_packages $test_packages"

if [ -n "$list" ]; then
  # Node.js and npm as the commands they are (below), not as packages that must be Debian's.
  if [ "$mode" = --all ]; then echo $packages nodejs npm; else echo $packages; fi
  exit 0
fi

missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $package"
done
# Node.js and npm run the Signal K server the tests use. Asked for only when the commands are
# missing: a Node.js from elsewhere (NodeSource's carries its own npm) is left as it is.
if [ "$mode" = --all ]; then
  command -v node >/dev/null 2>&1 || missing="$missing nodejs"
  command -v npm >/dev/null 2>&1 || missing="$missing npm"
fi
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
