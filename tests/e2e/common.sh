# Sourced by the end-to-end scripts: a scratch folder removed at the end with the processes
# started into $pids, a failure that shows the files named in $shown, and a wait for a text in
# the file $watched (the program's output).
work=$(mktemp -d)
pids=""
shown=""
watched=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for file in $shown; do
    echo "--- $(basename "$file"):"
    cat "$file" 2>/dev/null
  done
  exit 1
}

# wait_for TEXT SECONDS: true once TEXT is in $watched, false after SECONDS without it.
wait_for() {
  tries=$(($2 * 10))
  while [ "$tries" -gt 0 ]; do
    grep -q -- "$1" "$watched" 2>/dev/null && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

# first_line FILE: the first line a process started writes to FILE, once there is one (5 s at
# most; empty after that).
first_line() {
  tries=50
  while [ ! -s "$1" ] && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  head -n 1 "$1"
}

# start_simulator ARGUMENTS...: the simulator from $bin, its pseudo-terminal in $device.
start_simulator() {
  "$bin/uhmsim" "$@" >"$work/sim" 2>&1 &
  pids="$pids $!"
  device=$(first_line "$work/sim")
  [ -e "$device" ] || fail "the simulator gave no device: $(cat "$work/sim")"
}
