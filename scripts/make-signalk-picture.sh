#!/bin/sh
# The Signal K picture of the documentation, made from the program itself: uhmnav headless on
# its simulated uHM (its water alarm raised), sending into the Signal K server the tests use,
# and that server's own Data Browser (its admin web app) in Chromium under a virtual display.
# Writes docs/images/signalk-databrowser.png (metadata stripped, compressed).
#
#   scripts/make-signalk-picture.sh [BIN_DIR]     (default build-release/bin; build it first)
#
# Needs the server (scripts/install-signalk-server.sh), Node.js, and Chromium, Xvfb,
# ImageMagick and xdotool (sudo apt install chromium xvfb imagemagick xdotool).
set -eu
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build-release/bin}" && pwd)
server=$(scripts/install-signalk-server.sh --where)
for tool in node chromium xvfb-run import convert xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "make-signalk-picture: $tool is missing" >&2
    exit 1
  fi
done
[ -f "$server" ] || { echo "make-signalk-picture: no server: scripts/install-signalk-server.sh" >&2; exit 1; }
work=$(mktemp -d)
pids=""
trap 'for pid in $pids; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"' EXIT

web=$(shuf -i 20000-40000 -n 1)
input=$((web + 1))
mkdir -p "$work/signalk" "$work/home/Configs"
cat >"$work/signalk/settings.json" <<JSON
{"vessel": {"uuid": "urn:mrn:signalk:uuid:4a3b2c1d-0000-4000-8000-00000000a002"},
 "port": $web, "ssl": false, "mdns": false,
 "interfaces": {"tcp": false, "nmea-tcp": false, "appstore": false},
 "pipedProviders": [{"id": "uhmnav-udp", "enabled": true, "pipeElements": [
   {"type": "providers/simple", "options": {"logging": false, "type": "SignalK",
    "subOptions": {"type": "udp", "port": $input}}}]}]}
JSON
echo '{"name":"signalk-server-config","version":"0.0.1"}' >"$work/signalk/package.json"
node "$server" -c "$work/signalk" >"$work/server.log" 2>&1 &
pids="$pids $!"

"$bin/uhmsim" --device uhm --water-alarm-at 8 --water-alarm-for 600 >"$work/sim" 2>&1 &
pids="$pids $!"
sleep 1
echo "COM1=$(head -n 1 "$work/sim")" >"$work/home/Configs/serialports.cfg"
sleep 9  # the server's start
"$bin/uhmnav" --home "$work/home" --headless --signalk "udp://127.0.0.1:$input" \
  >"$work/uhmnav.log" 2>&1 &
pids="$pids $!"
sleep 12  # the values, and the water alarm

cat >"$work/shot.sh" <<SHOT
#!/bin/sh
chromium --no-sandbox --disable-gpu --user-data-dir="$work/chromium" --no-first-run \
  --window-position=0,0 --window-size=1100,800 --kiosk \
  "http://127.0.0.1:$web/admin/#/databrowser" >/dev/null 2>&1 &
sleep 15
import -window root -crop 1100x800+0+0 +repage "$work/signalk-databrowser.png"
kill \$!
SHOT
chmod +x "$work/shot.sh"
xvfb-run -n $((90 + $$ % 100)) -s "-screen 0 1100x800x24" "$work/shot.sh"
convert "$work/signalk-databrowser.png" -strip -define png:compression-level=9 \
  docs/images/signalk-databrowser.png
echo "make-signalk-picture: docs/images/signalk-databrowser.png"
