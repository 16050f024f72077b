#!/bin/sh
# The real uhmnav against the real simulator over pseudo-terminals.
# usage: demo_test.sh BINARY_FOLDER demo-announces|loss-and-recovery|sim-survives|sim-reference
set -u
bin=$1
case=$2
. "$(dirname "$0")/common.sh"
watched=$work/err
shown=$work/err

case $case in
demo-announces)
  "$bin/uhmnav" --home "$work/home" --demo urt --trace >"$work/out" 2>"$work/err" &
  pids="$!"
  wait_for "uRT detected as datasource" 15 || fail "the simulated uRT was not announced"
  grep -q "COM1 opened OK." "$work/err" || fail "the sensor port was not reported open"
  ;;
loss-and-recovery)
  start_simulator --device urt --drop-after 3 --drop-for 5
  mkdir -p "$work/home/Configs"
  echo "COM1=$device" >"$work/home/Configs/serialports.cfg"
  "$bin/uhmnav" --home "$work/home" --trace >"$work/out" 2>"$work/err" &
  pids="$pids $!"
  wait_for "uRT detected as datasource" 15 || fail "the uRT was not announced"
  wait_for "Comms from remote lost!" 15 || fail "the silence was not reported as a loss"
  wait_for "uRT comms recovered" 20 || fail "the recovery was not reported"
  # In that order, each once: the source announced once only, one loss, one recovery.
  order=$(grep -o -e "uRT detected as datasource" -e "Comms from remote lost!" \
    -e "uRT comms recovered" "$work/err" | tr '\n' '|')
  [ "$order" = "uRT detected as datasource|Comms from remote lost!|uRT comms recovered|" ] ||
    fail "unexpected order: $order"
  ;;
sim-survives)
  # Nobody reads for a while, then a reader comes and goes: the simulator carries on.
  "$bin/uhmsim" --device ubx --rate 20 --noise >"$work/sim" 2>"$work/err" &
  sim=$!
  pids="$sim"
  sleep 3
  kill -0 "$sim" 2>/dev/null || fail "the simulator ended while nobody read"
  device=$(head -n 1 "$work/sim")
  timeout 2 head -c 400 "$device" >"$work/read" 2>/dev/null
  [ -s "$work/read" ] || fail "nothing could be read from $device"
  sleep 1
  kill -0 "$sim" 2>/dev/null || fail "the simulator ended when its reader closed"
  kill "$sim"
  wait "$sim"
  code=$?
  pids=""
  [ "$code" -eq 0 ] || fail "the simulator ended with $code on SIGTERM"
  ;;
sim-reference)
  # The demo's reference gyro: a second pseudo-terminal, named on the second line, that
  # carries heading sentences beside the sensor's frames.
  "$bin/uhmsim" --device uhm --reference-pty >"$work/sim" 2>"$work/err" &
  pids="$!"
  tries=50
  # The file may not be there yet when the first look comes: it counts as no lines.
  while [ "$(cat "$work/sim" 2>/dev/null | wc -l)" -lt 2 ] && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  reference=$(sed -n 2p "$work/sim")
  [ -e "$reference" ] || fail "the simulator named no reference line: $(cat "$work/sim")"
  [ "$reference" != "$(head -n 1 "$work/sim")" ] || fail "one line for sensor and reference"
  timeout 2 head -c 200 "$reference" >"$work/read" 2>/dev/null
  grep -q '^\$HEHDT,[0-9.]*,T\*' "$work/read" || fail "no heading sentences: $(cat "$work/read")"
  ;;
*)
  fail "unknown case $case"
  ;;
esac
echo ok
