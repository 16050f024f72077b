#!/bin/sh
# The tests of what a user without rights meets (a device refused, a folder that cannot be
# written) skip themselves under the superuser, whom nothing is refused. Run as the superuser
# (as CI runs), this runs them again as the unprivileged user `nobody`, from a copy of the test
# program in a folder of its own (the build tree may lie where nobody cannot go), so they are
# never only skipped. Skipped (77) when this already runs as an ordinary user.
# usage: as_another_user.sh TEST_PROGRAM GTEST_FILTER
set -u
program=$1
filter=$2
[ "$(id -u)" -eq 0 ] || exit 77
command -v setpriv >/dev/null || { echo "FAIL: setpriv (util-linux) is missing"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$program" "$work/tests" && chown -R nobody "$work" || exit 1
cd "$work" || exit 1
out=$(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- \
  env HOME="$work" TMPDIR="$work" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen \
  "$work/tests" --gtest_filter="$filter" 2>&1)
code=$?
echo "$out" | tail -n 30
echo "$out" | grep -q "SKIPPED" && { echo "FAIL: skipped as nobody too"; exit 1; }
echo "$out" | grep -q "PASSED" || { echo "FAIL: nothing ran as nobody"; exit 1; }
exit $code
