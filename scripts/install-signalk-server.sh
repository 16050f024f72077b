#!/bin/sh
# Installs the Signal K server the tests run uHMNav against, from npm, into a folder of its own
# outside the tree (once; later runs find it there), laid out as "npm install -g" lays out a
# boat's server, so that its own web apps are found. With --where, prints the server's program.
# signalk-server 2.23.0 is the newest that runs on Debian 12's Node.js 18 (npm warns that it
# asks for 20; its own start-up check asks for 18, and it runs).
set -eu
version=2.23.0
folder=${UHM_SIGNALK_SERVER_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/uhmnav/signalk-server-$version}
server=$folder/lib/node_modules/signalk-server/bin/signalk-server
if [ "${1:-}" = --where ]; then
  echo "$server"
  exit 0
fi
[ -f "$server" ] && exit 0
if ! command -v npm >/dev/null 2>&1; then
  echo "install-signalk-server: npm is missing; the Signal K server tests will be skipped" >&2
  exit 0
fi
mkdir -p "$folder"
echo "install-signalk-server: installing signalk-server $version into $folder"
if ! npm install --global --prefix "$folder" --no-audit --no-fund --loglevel=error \
  "signalk-server@$version" >"$folder/install.log" 2>&1; then
  echo "install-signalk-server: npm could not install it (see $folder/install.log);" \
    "the Signal K server tests will be skipped" >&2
fi
