#!/bin/sh
# The real uhmnav against a real Signal K server: see signalk_server_test.mjs.
# usage: signalk_server_test.sh BINARY_FOLDER udp|tcp
# Exits 77 (skipped) when Node.js or the server is not installed.
set -u
here=$(dirname "$0")
if ! command -v node >/dev/null 2>&1; then
  echo "Node.js is not installed: skipped (scripts/install-deps.sh installs it)"
  exit 77
fi
server=$("$here/../../scripts/install-signalk-server.sh" --where)
if [ ! -f "$server" ]; then
  echo "signalk-server is not installed ($server): skipped" \
    "(scripts/install-signalk-server.sh installs it)"
  exit 77
fi
exec node "$here/signalk_server_test.mjs" "$1" "$server" "$2"
