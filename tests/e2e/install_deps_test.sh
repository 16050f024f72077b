#!/bin/sh
# The demo installs what building and running needs and nothing a test alone needs: no
# broker, no device server (both start system services), no Node.js, no test library.
# usage: install_deps_test.sh SOURCE_DIR
set -u
script=$1/scripts/install-deps.sh
run=$("$script" --run --list) || { echo "FAIL: --run --list failed"; exit 1; }
all=$("$script" --all --list) || { echo "FAIL: --all --list failed"; exit 1; }
status=0
for package in mosquitto ser2net nodejs npm libgtest-dev libgmock-dev libbenchmark-dev \
  poppler-utils systemd netcat-openbsd; do
  if echo " $run " | grep -q " $package "; then
    echo "FAIL: the demo installs $package, which only the tests need"
    status=1
  fi
done
for package in $run; do
  echo " $all " | grep -q " $package " || { echo "FAIL: --all lacks $package"; status=1; }
done
exit $status
