#!/bin/sh
# The folders of src/ form layers, each including only the layers below it:
#
#   text, forms  <-  protocol  <-  deviation, formats  <-  platform  <-  core  <-  link
#     <-  output  <-  views  <-  app
#
# (views: display, maintenance, setup, calibration; they reach one another only through the
# form registry and the program's wiring in app). The simulator stands on the wire, the files
# and the platform, beside the program's core; the benchmarks and the fuzz targets stand on
# everything. Prints every include of a folder that reaches up, or sideways into a folder of its
# own level, and fails when there is one. The build enforces the same order for src/ (one
# library per layer); this also covers the simulator, the benchmarks and the fuzz targets, and
# names the fault in one line.
set -eu
cd "$(dirname "$0")/.."

level() {
  case "$1" in
    text | forms) echo 0 ;;
    protocol) echo 1 ;;
    deviation | formats) echo 2 ;;
    platform) echo 3 ;;
    core | sim) echo 4 ;;
    link) echo 5 ;;
    output) echo 6 ;;
    display | maintenance | setup | calibration) echo 7 ;;
    app) echo 8 ;;
    bench | fuzz) echo 9 ;;
    *) echo "" ;;
  esac
}

status=0
for path in src/*/ sim/ bench/ fuzz/; do
  folder=$(basename "$path")
  own=$(level "$folder")
  [ -n "$own" ] || continue
  for include in $(grep -rhoE '^#include "[a-z_]+/' "$path" | sed -E 's/#include "([a-z_]+)\//\1/' |
    sort -u); do
    [ "$include" = "$folder" ] && continue
    other=$(level "$include")
    [ -n "$other" ] || continue
    if [ "$other" -ge "$own" ]; then
      echo "$path includes src/$include, which is not below it"
      status=1
    fi
  done
done
exit $status
