#!/bin/sh
# The whole program on its simulated sensor: for each device, the real uhmnav (offscreen,
# --demo at 20 Hz turning a circle a minute) runs for a fixed time; the processor time it used
# per second of run time (from /proc, its own threads only, not the simulator's), its peak
# resident memory, and how much of its main thread's time went to the display tick, the
# receive tick and window repaints (from its UHM_WORK_TIMING report).
#
#   bench/whole_program.sh [BIN_DIR] [SECONDS] [DEVICES...]
#
# BIN_DIR defaults to build-bench/bin (a Release build), SECONDS to 60 after a 5 s warm-up.
# UHM_BENCH_ARGS adds options to every run (UHM_BENCH_ARGS="--palette night").
set -eu
bin=${1:-build-bench/bin}
seconds=${2:-60}
[ $# -gt 2 ] && shift 2 || set -- uhm urt umk ubx
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

printf '%-6s %8s %9s %11s %9s %11s %9s\n' device "cpu %" "peak MB" "display ms" "share %" \
  "repaint ms" "share %"
for device in "$@"; do
  home="$work/$device"
  mkdir -p "$home"
  UHM_WORK_TIMING="$home/timing" QT_QPA_PLATFORM=offscreen \
    "$bin/uhmnav" --home "$home" --demo "$device" ${UHM_BENCH_ARGS:-} >"$home/out" 2>&1 &
  pid=$!
  sleep 5
  start=$(cpu_ticks $pid)
  sleep "$seconds"
  end=$(cpu_ticks $pid)
  peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
  kill -TERM $pid
  wait $pid || true
  # timing lines: what count total_ms mean_ms; the last one: main-thread total_ms
  awk -v device="$device" -v used="$((end - start))" -v ticks="$ticks" -v seconds="$seconds" \
    -v peak="$peak" '
    $1 == "timer-3" { display = $4; displayTotal = $3 }
    $1 == "repaint" { repaint = $4; repaintTotal = $3 }
    $1 == "main-thread" { main = $2 }
    END {
      if (main == 0) { print device ": no timing report"; exit 1 }
      printf "%-6s %8.2f %9.1f %11.3f %9.1f %11.3f %9.1f\n", device,
        100 * used / ticks / seconds, peak / 1024, display, 100 * displayTotal / main,
        repaint, 100 * repaintTotal / main
    }' "$home/timing"
done
