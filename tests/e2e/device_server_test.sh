#!/bin/sh
# The real uhmnav, headless, against a real serial device server: Debian's ser2net on a
# loopback port of its own, its serial side the pseudo-terminal of a simulated uHM.
# usage: device_server_test.sh BINARY_FOLDER rfc2217|raw|server-restart|find-sensor|slow-link
# Exits 77 (skipped) when ser2net is not installed (or, for slow-link, Node.js).
set -u
bin=$1
case=$2
command -v ser2net >/dev/null 2>&1 || { echo "ser2net is not installed: skipped"; exit 77; }
. "$(dirname "$0")/common.sh"
watched=$work/out
shown="$work/out $work/ser2net.log"

line=19200n81
if [ "$case" = slow-link ]; then
  command -v node >/dev/null 2>&1 || { echo "Node.js is not installed: skipped"; exit 77; }
  # A sensor at 9600 behind a server whose line starts at 19200: the search's first rates
  # bring garbled frames, and every rate after the first is asked while connected, its answer
  # a slow round trip away.
  start_simulator --device uhm --baud 9600 --only-at-baud
else
  start_simulator --device uhm
fi

accepter="telnet(rfc2217),tcp"
scheme="rfc2217"
[ "$case" = raw ] && { accepter="tcp"; scheme="tcp"; }

# ser2net on loopback only, on a free port: tried again on another when the one drawn is taken.
start_server() {
  cat >"$work/ser2net.yaml" <<YAML
connection: &sensor
  accepter: $accepter,127.0.0.1,$port
  connector: serialdev,$device,$line,local
YAML
  ser2net -n -c "$work/ser2net.yaml" >"$work/ser2net.log" 2>&1 &
  server=$!
  pids="$pids $server"
  sleep 0.5
  kill -0 "$server" 2>/dev/null
}
for attempt in 1 2 3 4 5; do
  port=$(shuf -i 20000-60000 -n 1)
  start_server && break
  [ "$attempt" -eq 5 ] && fail "ser2net did not start"
done

mkdir -p "$work/home/Configs"
echo "COM1=$scheme://127.0.0.1:$port" >"$work/home/Configs/serialports.cfg"

if [ "$case" = slow-link ]; then
  # 700 ms each way: a rate's answer comes 1.4 s after it was asked, longer than the search
  # listens to a rate, and far past any wait the program's thread could afford.
  mkfifo "$work/proxy-in"
  node "$(dirname "$0")/delay_proxy.mjs" "$port" 700 <"$work/proxy-in" >"$work/proxy" 2>&1 &
  pids="$pids $!"
  exec 3>"$work/proxy-in"
  far=$(first_line "$work/proxy")
  [ -n "$far" ] || fail "the delaying proxy did not start: $(cat "$work/proxy")"
  echo "COM1=rfc2217://127.0.0.1:$far" >"$work/home/Configs/serialports.cfg"
  "$bin/uhmnav" --home "$work/home" --find-sensor >"$work/out" 2>&1
  grep -q "^COM1 rfc2217://127.0.0.1:$far: uHM at 9600 baud, N,8,1$" "$work/out" ||
    fail "the sensor across the slow link was not found at its rate"
  "$bin/uhmnav" --home "$work/home" --headless --setting sensor-baud=9600 >"$work/out" 2>&1 &
  pids="$pids $!"
  wait_for "uHM detected as datasource" 20 || fail "no frames across the slow link"
  ! grep -q "refused\|has not answered" "$work/out" || fail "a slow answer was taken for a refusal"
  echo ok
  exit 0
fi

if [ "$case" = find-sensor ]; then
  # The search across the network: found through the server at its rate; a port where nothing
  # listens named with the reason.
  echo "COM2=tcp://127.0.0.1:$((port + 1))" >>"$work/home/Configs/serialports.cfg"
  "$bin/uhmnav" --home "$work/home" --find-sensor >"$work/out" 2>&1
  code=$?
  grep -q "^COM1 rfc2217://127.0.0.1:$port: uHM at 19200 baud, N,8,1$" "$work/out" ||
    fail "the sensor behind the server was not found"
  grep -q "^COM2 tcp://127.0.0.1:$((port + 1)): could not be opened: connection refused$" \
    "$work/out" || fail "the refused port was not named with its reason"
  [ "$code" -eq 0 ] || fail "--find-sensor ended with $code though it found the sensor"
  echo ok
  exit 0
fi
"$bin/uhmnav" --home "$work/home" --headless >"$work/out" 2>&1 &
pids="$pids $!"

wait_for "COM1 $scheme://127.0.0.1:$port: connected" 10 || fail "no connection to ser2net"
wait_for "uHM detected as datasource" 15 || fail "no frames through ser2net"

if [ "$case" = server-restart ]; then
  # The server goes away and comes back: a pulled cable, and a replug, with no restart here.
  kill "$server"
  wait "$server" 2>/dev/null
  wait_for "connection lost" 10 || fail "the dropped connection was not said"
  wait_for "Comms from remote lost!" 10 || fail "the link was not reported lost"
  wait_for "connection refused; retrying in" 10 || fail "the retries were not said"
  start_server || fail "ser2net did not start again on port $port"
  wait_for "connected again" 40 || fail "no reconnection"
  wait_for "uHM comms recovered" 15 || fail "the link did not recover"
fi
echo ok
