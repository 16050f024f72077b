#!/bin/sh
# The folders of src/ form layers, each including only the layers below it:
#
#   protocol, forms  <-  platform  <-  core  <-  link  <-  output  <-  views  <-  app
#
# (views: display, maintenance, setup, calibration; they reach one another only through the
# form registry and the program's wiring in app). Prints every include of a folder that
# reaches up, or sideways into another view, and fails when there is one. Folders still being
# brought into line may be listed in NOT_YET, and are then only reported.
set -eu
cd "$(dirname "$0")/.."
NOT_YET=""

level() {
  case "$1" in
    protocol | forms) echo 0 ;;
    platform) echo 1 ;;
    core) echo 2 ;;
    link) echo 3 ;;
    output) echo 4 ;;
    display | maintenance | setup | calibration) echo 5 ;;
    app) echo 6 ;;
    *) echo "" ;;
  esac
}

status=0
for folder in src/*/; do
  folder=$(basename "$folder")
  own=$(level "$folder")
  [ -n "$own" ] || continue
  enforced=yes
  for pending in $NOT_YET; do
    [ "$pending" = "$folder" ] && enforced=no
  done
  for include in $(grep -rhoE '^#include "[a-z_]+/' "src/$folder" | sed -E 's/#include "([a-z_]+)\//\1/' |
    sort -u); do
    [ "$include" = "$folder" ] && continue
    other=$(level "$include")
    [ -n "$other" ] || continue
    if [ "$other" -ge "$own" ]; then
      if [ "$enforced" = yes ]; then
        echo "src/$folder includes src/$include, which is not below it"
        status=1
      else
        echo "not yet in line: src/$folder includes src/$include"
      fi
    fi
  done
done
exit $status
