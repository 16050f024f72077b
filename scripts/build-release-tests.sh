#!/bin/sh
# The optimised build a packager makes, with the tests, warnings as errors: GCC reports some
# warnings only when it optimises. Runs the logic tests of that build.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release-tests -G Ninja -DCMAKE_BUILD_TYPE=Release -DUHM_WERROR=ON
cmake --build build-release-tests -j2
build-release-tests/bin/uhm_unit_tests --gtest_brief=1
