#!/bin/sh
# Installs what is missing, builds uHMNav and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole suite. Run it as yourself: only the package
# install asks for sudo.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/install-signalk-server.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DUHM_SANITIZE=ON -DUHM_WERROR=ON
cmake --build build-asan -j2
cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300
