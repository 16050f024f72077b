#!/bin/sh
# The guide's "A gateway from scratch", run as it stands against the package just built: its
# commands install the package, write the three files, check them, start the service, read
# its journal and listen for the telegrams as a machine of the bridge would. What a test
# machine has not is stood in for: the state folder is a scratch one, the sensor the
# simulator's pseudo-terminal, the bridge's addresses this machine's loopback, the port a free
# one; sudo runs the command as it is, apt unpacks the package it is given (the guide's file
# name must be the package's), systemctl starts the unit's ExecStart and journalctl shows what
# it wrote. The unit's sandbox is not applied here (it needs systemd as the system's manager);
# its score is checked by scripts/build-package.sh.
# usage: gateway_guide_test.sh SOURCE_DIR PACKAGE.deb BIN_DIR
set -u
source_dir=$1
package=$2
bin=$3
. "$source_dir/tests/e2e/common.sh"

guide="$source_dir/docs/user-guide.md"
# The chapter's Nth block of shell commands.
block() {
  awk -v wanted="$1" '
    /^## A gateway from scratch/ { chapter = 1; next }
    chapter && /^## / { exit }
    chapter && /^```sh$/ { n++; if (n == wanted) { inside = 1; next } }
    inside && /^```$/ { exit }
    inside { print }
  ' "$guide"
}

start_simulator --device urt
# Below the system's ephemeral ports, so no connection of this machine's has it.
port=$((20000 + $$ % 10000))
private="$work/private"
state="$private/uhmnav"
# COM3, the telegram port, has no line on a test machine: the gateway goes on without it.
stand_ins() {
  sed -e "s|/var/lib/private|$private|g" \
    -e "s|^COM1=/dev/ttyUSB0\$|COM1=$device\\nCOM3=$work/no-telegram-line|" \
    -e "s|/dev/ttyUSB0|$device|g" \
    -e "s|192\.168\.1\.0/24|127.0.0.0/8|g" -e "s|192\.168\.1\.[0-9]*|127.0.0.1|g" \
    -e "s|10110|$port|g"
}
block 1 | stand_ins >"$work/setup.sh"
block 2 | stand_ins >"$work/bridge.sh"
[ -s "$work/setup.sh" ] && [ -s "$work/bridge.sh" ] || fail "the guide's chapter has no commands"
grep -q "systemctl enable --now uhmnav" "$work/setup.sh" || fail "the guide starts no service"

shims="$work/shims"
mkdir -p "$shims"
cat >"$shims/sudo" <<'SHIM'
#!/bin/sh
exec "$@"
SHIM
cat >"$shims/apt" <<SHIM
#!/bin/sh
[ "\$1" = install ] || { echo "apt: only install here" >&2; exit 1; }
[ "\$(basename "\$2")" = "$(basename "$package")" ] ||
  { echo "apt: the guide installs \$2, the package is $(basename "$package")" >&2; exit 1; }
dpkg-deb -x "$package" "$work/root"
SHIM
cat >"$shims/systemctl" <<SHIM
#!/bin/sh
[ "\$*" = "enable --now uhmnav" ] || { echo "systemctl: only enable --now uhmnav here" >&2; exit 1; }
unit="$work/root/usr/lib/systemd/system/uhmnav.service"
grep -q '^WantedBy=multi-user.target' "\$unit" || { echo "systemctl: no [Install] in the unit" >&2; exit 1; }
command=\$(sed -n 's/^ExecStart=//p' "\$unit" | sed -e "s|/usr/|$work/root/usr/|" \
  -e "s|/var/lib/uhmnav|$state|")
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \$command >"$work/journal" 2>&1 &
echo \$! >"$work/service.pid"
SHIM
cat >"$shims/journalctl" <<SHIM
#!/bin/sh
[ "\$*" = "-u uhmnav" ] || { echo "journalctl: only -u uhmnav here" >&2; exit 1; }
tries=100
while ! grep -q " detected as datasource" "$work/journal" && [ "\$tries" -gt 0 ]; do
  sleep 0.1
  tries=\$((tries - 1))
done
cat "$work/journal"
SHIM
cat >"$shims/nc" <<SHIM
#!/bin/sh
timeout 4 $(command -v nc) "\$@" </dev/null
SHIM
chmod +x "$shims"/*
command -v nc >/dev/null || fail "nc is missing (scripts/install-deps.sh installs netcat-openbsd)"

PATH="$shims:$work/root/usr/bin:$PATH"
export PATH
shown="$work/setup.out $work/journal"
sh -eu "$work/setup.sh" >"$work/setup.out" 2>&1
setup_status=$?
# The service is stopped at the end whatever happened.
[ -s "$work/service.pid" ] && pids="$pids $(cat "$work/service.pid")"
[ "$setup_status" -eq 0 ] || fail "the guide's commands failed"
[ "$(stat -c %a "$private")" = 700 ] || fail "the guide leaves the dynamic users' folder open"
# Each line a listener of the bridge, heard on its own.
listener=0
shown="$shown $work/bridge-1.out $work/bridge-2.out"
while IFS= read -r line; do
  [ -n "$line" ] || continue
  listener=$((listener + 1))
  sh -u -c "$line" >"$work/bridge-$listener.out" 2>&1
done <"$work/bridge.sh"
[ "$listener" -eq 2 ] || fail "the guide has $listener listeners, the broadcast's and the server's expected"

# The check said what the run does, the journal that it does it, the bridge heard it.
for said in " Sensor on COM1 at 9600 on $device" \
  " Telegrams NMEA \$HEHDT at 10 Hz to UDP 127.0.0.1:$port and TCP 0.0.0.0:$port (clients from 127.0.0.0/8 only)" \
  " Logging to $state/LogData/"; do
  grep -qF -- "$said" "$work/setup.out" || fail "the check does not say '$said'"
done
for said in " uRT detected as datasource" " Telegrams NMEA \$HEHDT at 10 Hz to UDP 127.0.0.1:$port" \
  " Logging to $state/LogData/"; do
  grep -qF -- "$said" "$work/journal" || fail "the journal does not say '$said'"
done
# About 40 each in 4 s at 10 Hz; a loaded machine may lose some, a broken output all.
for listener in 1 2; do
  heard=$(grep -c '^\$HEHDT,[0-9]*\.[0-9],T\*[0-9A-F][0-9A-F]' "$work/bridge-$listener.out")
  [ "$heard" -ge 15 ] || fail "listener $listener of the bridge heard $heard telegrams in 4 s"
done
ls "$state"/LogData/*.csv >/dev/null 2>&1 || fail "no log in LogData/"
grep -q " COM3 open Failed!" "$work/journal" || fail "the missing telegram line is not said"
echo "gateway guide: the chapter's commands ran, both listeners of the bridge heard the telegrams"
