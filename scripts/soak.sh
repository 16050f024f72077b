#!/bin/sh
# A soak run: the real uhmnav (offscreen window) against the real simulator for a long time,
# with the link dropping again and again, damaged frames and noise on the line, the telegram
# output on a second pseudo-terminal and logging on every display tick. At the end it says
# whether memory stayed flat, whether every silence was reported once and every recovery
# announced, and whether a log record was written for every display tick.
#
#   scripts/soak.sh [BIN_DIR] [MINUTES] [trends]
#
# BIN_DIR defaults to build-release-tests/bin, MINUTES to 30. With "trends" the Trends form is
# open all the while at its 1 h span, drawn again every 6 s; its chart takes memory as the
# span fills, so memory is compared from the end of the first hour on (MINUTES at least 90). Needs python3 (for the output port's far end and the settings record).
set -eu
bin=${1:-build-release-tests/bin}
minutes=${2:-30}
trends=""
warmup=60
case "${3:-}" in
  "") ;;
  trends)
    trends="--trends 1h"
    warmup=3660
    [ "$minutes" -ge 90 ] || { echo "soak: a run with the Trends form needs 90 minutes or more" >&2; exit 2; }
    ;;
  *) echo "usage: scripts/soak.sh [BIN_DIR] [MINUTES] [trends]" >&2; exit 2 ;;
esac
seconds=$((minutes * 60))
drop_after=30 drop_for=10 drop_every=60
work=$(mktemp -d)
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 10 s for a file to have a first line.
first_line() {
  tries=100
  while [ ! -s "$1" ] && [ $tries -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
  head -n 1 "$1"
}

# The output port's far end: reads and counts telegram lines until told to stop.
python3 -u - "$work/telegrams" >"$work/reader" <<'EOF' &
import os, pty, signal, sys
master, slave = pty.openpty()
print(os.ttyname(slave), flush=True)
counts = {"bytes": 0, "lines": 0}
def stop(*_):
    with open(sys.argv[1], "w") as out:
        out.write("%d %d\n" % (counts["bytes"], counts["lines"]))
    sys.exit(0)
signal.signal(signal.SIGTERM, stop)
while True:
    data = os.read(master, 4096)
    counts["bytes"] += len(data)
    counts["lines"] += data.count(b"\n")
EOF
reader=$!
pids="$reader"
output_device=$(first_line "$work/reader")

"$bin/uhmsim" --device urt --rate 20 --drop-after $drop_after --drop-for $drop_for \
  --drop-every $drop_every --corrupt-every 97 --noise >"$work/sim" 2>&1 &
simulator=$!
pids="$pids $simulator"
sim_started=$(date +%s)
sensor_device=$(first_line "$work/sim")

# The settings: sensor on COM1, output on COM2 started with the program, a log record every
# display tick to soak.csv.
home="$work/home"
mkdir -p "$home/Configs"
printf 'COM1=%s\nCOM2=%s\n' "$sensor_device" "$output_device" >"$home/Configs/serialports.cfg"
timeout 5 "$bin/uhmnav" --headless --home "$home" >/dev/null 2>&1 || true
python3 - "$home/Configs/uHMNavSettings.cfg" "$home/soak.csv" <<'EOF'
import struct, sys
path, log = sys.argv[1], sys.argv[2]
record = bytearray(open(path, "rb").read())
assert len(record) == 238, "the program wrote no settings record"
for offset, value in ((0, 1), (8, 2), (20, 1), (32, 0)):  # ports, output auto start, log rate
    struct.pack_into("<i", record, offset, value)
record[76:176] = log.encode().ljust(100, b" ")
crc = 0
for byte in record[:236]:  # the link CRC-16 (CRC-16/ARC)
    crc ^= byte
    for _ in range(8):
        crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
struct.pack_into("<H", record, 236, crc)
open(path, "wb").write(record)
EOF

UHM_WORK_TIMING="$work/timing" QT_QPA_PLATFORM=offscreen \
  "$bin/uhmnav" --home "$home" --log --trace $trends >"$work/out" 2>"$work/trace" &
program=$!
pids="$pids $program"
started=$(date +%s)

rss() { awk '/VmRSS/ { print $2 }' "/proc/$program/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }

sleep $warmup
rss_start=$(rss)
sleep $((seconds - warmup))
rss_end=$(rss)
cpu=$(cpu_ticks)
elapsed=$(($(date +%s) - started))
kill -TERM $program
wait $program || true
kill -TERM $reader
wait $reader || true
kill -TERM $simulator
wait $simulator || true
pids=""

# Silences (on the simulator's clock) that began after the program had started, and ended
# with time to spare for the recovery before it stopped.
from=$((started - sim_started + 3))
to=$((started - sim_started + elapsed))
caused=$(awk -v from="$from" -v to="$to" -v a=$drop_after -v f=$drop_for -v e=$drop_every \
  'BEGIN { n = 0; for (s = a; s + f + 5 < to; s += e) if (s > from) n++; print n }')
losses=$(grep -c "status: .*Comms from remote lost!" "$work/trace" || true)
recoveries=$(grep -c "status: .*uRT comms recovered" "$work/trace" || true)
records=$(grep -c '^[0-9][0-9]:[0-9][0-9]:[0-9][0-9],' "$home/soak.csv" || true)
ticks=$(awk '$1 == "timer-3" { print $2 }' "$work/timing")
read -r telegram_bytes telegram_lines <"$work/telegrams"

echo "run:            ${elapsed} s, urt at 20 Hz, silent ${drop_for} s every ${drop_every} s${trends:+, the Trends form open at 1 h}"
echo "memory:         ${rss_start} kB after ${warmup} s, ${rss_end} kB at the end ($((rss_end - rss_start)) kB)"
echo "processor:      $(awk -v c="$cpu" -v t="$(getconf CLK_TCK)" -v s="$elapsed" \
  'BEGIN { printf "%.1f s, %.2f %% of one core", c / t, 100 * c / t / s }')"
echo "silences:       ${caused} caused, ${losses} losses reported, ${recoveries} recoveries announced"
echo "log records:    ${records} written, ${ticks} display ticks"
echo "telegrams:      ${telegram_lines} lines (${telegram_bytes} bytes) read on the output port"

status=0
[ $((rss_end - rss_start)) -lt 1024 ] || { echo "FAIL: memory grew by 1 MB or more"; status=1; }
[ "$losses" -eq "$caused" ] || { echo "FAIL: losses reported differ from silences"; status=1; }
[ "$recoveries" -eq "$caused" ] || { echo "FAIL: recoveries differ from silences"; status=1; }
[ "$records" -ge $((ticks - 1)) ] && [ "$records" -le "$ticks" ] ||
  { echo "FAIL: log records differ from display ticks"; status=1; }
[ "$telegram_lines" -gt 0 ] || { echo "FAIL: no telegram reached the output port"; status=1; }
exit $status
