#!/bin/sh
# The service history as a user meets it: a gateway killed outright leaves its session; a
# headless gateway and a second program on the simulated uRT share one history file; `uhmnav --history` then lists the device with both
# link sessions and its parameters as read, `--history SERIAL --json` prints a document a JSON
# reader takes, and a device that is not there is an error.
# usage: history_test.sh BIN_DIR
set -u
bin=$1
work=$(mktemp -d)
trap 'kill $first $second 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# A gateway that loses its power (killed outright): its session is in the history all the same,
# written at its start and again once the uRT named its serial number.
"$bin/uhmnav" --home "$work" --demo urt --headless >"$work/killed.out" 2>&1 &
first=$!
tries=200
until grep -q "uRT detected as datasource" "$work/killed.out" 2>/dev/null || [ "$tries" -eq 0 ]; do
  sleep 0.1
  tries=$((tries - 1))
done
sleep 2
kill -KILL $first
wait $first 2>/dev/null

# Two programs at once on the same folder: each its own simulated uRT, serial number 2345.
"$bin/uhmnav" --home "$work" --demo urt --headless >"$work/first.out" 2>&1 &
first=$!
"$bin/uhmnav" --home "$work" --demo urt --headless >"$work/second.out" 2>&1 &
second=$!
sleep 12
kill -TERM $first $second
wait $first || fail "the first program ended with $?"
wait $second || fail "the second program ended with $?"
grep -q "Service history" "$work/first.out" "$work/second.out" &&
  fail "a program said the history failed: $(grep -h 'Service history' "$work"/*.out)"

"$bin/uhmnav" --home "$work" --history >"$work/list" 2>"$work/err" || fail "--history: $(cat "$work/err")"
grep -q "^uRT 2345 (COM1=simulated)" "$work/list" || fail "the device is not listed: $(cat "$work/list")"

"$bin/uhmnav" --home "$work" --history 2345 >"$work/events" || fail "--history 2345"
sessions=$(grep -c "Link .* frames, 0 CRC errors, 0 losses" "$work/events")
[ "$sessions" -eq 3 ] || fail "$sessions link sessions, expected 3: $(cat "$work/events")"
grep -q "Parameters read: latitude" "$work/events" || fail "no parameters read: $(cat "$work/events")"

"$bin/uhmnav" --home "$work" --history uRT-2345 --json >"$work/history.json" || fail "--json"
# Read by Node.js's JSON reader (the Signal K server's Node.js, which install-deps provides).
node - "$work/history.json" <<'JS' || fail "the JSON export does not read back"
const assert = require("assert");
const document = JSON.parse(require("fs").readFileSync(process.argv[2], "utf8"));
assert.strictEqual(document.format, "uhmnav-service-history");
assert.strictEqual(document.device.serial, "2345");
const sessions = document.events.filter((event) => event.kind === "linkSession");
assert.strictEqual(sessions.length, 3, JSON.stringify(document.events.map((e) => e.kind)));
// The killed one first (oldest), as far as it was last written; the two that ran 12 s whole.
for (const session of sessions) {
  assert(session.details.lastFrameUtcMs >= session.details.firstFrameUtcMs, JSON.stringify(session));
}
for (const session of sessions.slice(1)) assert(session.details.frames > 50, JSON.stringify(session));
JS

# A device that never named itself is named by TYPE@PORT or by its number in the list.
for name in "uRT@COM1=simulated" "#$(sed -n 's/^uRT 2345 (COM1=simulated)  #\([0-9]*\)$/\1/p' "$work/list")"; do
  "$bin/uhmnav" --home "$work" --history "$name" --json >"$work/named.json" 2>"$work/err" ||
    fail "--history $name: $(cat "$work/err")"
  grep -q '"serial":"2345"' "$work/named.json" || fail "--history $name: $(head -c 300 "$work/named.json")"
done

# Another installation's file, read where it lies (a copy here): listed the same, and left as
# it was, with no log or lock made beside it.
mkdir "$work/other" && cp "$work/History/service.sqlite" "$work/other/theirs.sqlite"
sum=$(md5sum <"$work/other/theirs.sqlite")
"$bin/uhmnav" --history-file "$work/other/theirs.sqlite" --history >"$work/theirs" 2>"$work/err" ||
  fail "--history-file: $(cat "$work/err")"
grep -q "^uRT 2345 (COM1=simulated)" "$work/theirs" || fail "not listed from the file: $(cat "$work/theirs")"
[ "$(md5sum <"$work/other/theirs.sqlite")" = "$sum" ] || fail "--history-file changed the file"
[ "$(ls "$work/other")" = "theirs.sqlite" ] || fail "files made beside it: $(ls "$work/other")"
"$bin/uhmnav" --history-file "$work/other/none.sqlite" --history >"$work/none" 2>&1 ||
  fail "a missing history is no device yet: $(cat "$work/none")"
grep -q "No device in the service history yet." "$work/none" || fail "$(cat "$work/none")"

"$bin/uhmnav" --home "$work" --history 9999 >/dev/null 2>"$work/err"
code=$?
[ "$code" -eq 1 ] || fail "--history 9999 exited $code, expected 1"
grep -q "no device '9999' in the service history" "$work/err" || fail "no clear message: $(cat "$work/err")"
exit 0
