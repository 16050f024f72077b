#!/bin/sh
# Installs what is missing, builds uHMNav and starts it. Run it as yourself: only the package
# install asks for sudo.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh --run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DUHM_BUILD_TESTS=OFF \
  -DUHM_BUILD_BENCH=OFF -DUHM_WERROR=ON
cmake --build build-release -j2
# Without arguments the program runs on its simulated uRT.
if [ "$#" -eq 0 ]; then set -- --demo urt; fi
exec build-release/bin/uhmnav "$@"
