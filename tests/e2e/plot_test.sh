#!/bin/sh
# uhmnav --plot, run as a user runs it, on a recording the program itself made of the
# simulated sensor: the table, the PDF read back by a real PDF reader (poppler's pdftotext),
# the picture, and a clear refusal of what it cannot plot.
# usage: plot_test.sh BINARY_FOLDER
set -u
bin=$1
. "$(dirname "$0")/common.sh"
command -v pdftotext >/dev/null || fail "pdftotext is missing (scripts/install-deps.sh installs it)"
program="$bin/uhmnav"

# Five seconds of the demo's uHM, recorded.
"$program" --home "$work/home" --demo uhm --headless --record "$work/demo.rec" >"$work/out" 2>"$work/err" &
pids="$!"
watched=$work/out
shown=$work/out
wait_for "Recording the sensor port" 15 || fail "the recording did not start"
sleep 5
kill -TERM $pids
wait $pids
pids=""
[ -s "$work/demo.rec" ] || fail "no recording was made"

"$program" --plot "$work/demo.rec" "$work/plot.csv" 2>"$work/err" || fail "csv: $(cat "$work/err")"
head -n 1 "$work/plot.csv" | grep -q "^time_utc,seconds,heading_deg," || fail "csv header"
rows=$(($(wc -l <"$work/plot.csv") - 1))
# The demo's uHM sends ten frames a second.
[ "$rows" -ge 40 ] || fail "only $rows rows in five seconds"

"$program" --plot "$work/demo.rec" "$work/plot.pdf" 2>"$work/err" || fail "pdf: $(cat "$work/err")"
pdftotext -layout "$work/plot.pdf" "$work/plot.txt" || fail "pdftotext cannot read the plot"
grep -q "uHMNav plot of demo.rec, uHM" "$work/plot.txt" || fail "no title: $(head -3 "$work/plot.txt")"
grep -Eq "^pitch +mean -?[0-9.]+ +sd [0-9.]+ +min -?[0-9.]+ +max -?[0-9.]+ +deg" "$work/plot.txt" ||
  fail "no pitch summary: $(grep -i pitch "$work/plot.txt")"

# The time axis is in UTC, as the heading says, whatever zone the plotting computer is in.
TZ=IST-5:30 "$program" --plot "$work/demo.rec" "$work/tz.pdf" 2>"$work/err" || fail "tz: $(cat "$work/err")"
pdftotext -layout "$work/tz.pdf" "$work/tz.txt" || fail "pdftotext cannot read the plot"
start=$(sed -n 's/.*[0-9]T\([0-9][0-9]:[0-9][0-9]\):[0-9.]*Z to .*/\1/p' "$work/tz.txt" | head -n 1)
[ -n "$start" ] || fail "no start time in the heading: $(head -3 "$work/tz.txt")"
grep -v "Z to " "$work/tz.txt" | grep -q "$start:[0-9][0-9]" ||
  fail "the axis is not in UTC ($start): $(grep -E '[0-9]{2}:[0-9]{2}:[0-9]{2}' "$work/tz.txt" | head -3)"

"$program" --plot "$work/demo.rec" "$work/plot.png" 2>"$work/err" || fail "png: $(cat "$work/err")"
[ "$(head -c 4 "$work/plot.png" | tail -c 3)" = "PNG" ] || fail "not a PNG picture"

# A data log as the logger writes it (Windows-1252 degree signs, CR LF), two seconds of it.
printf '\r\n======,======,======,======,======\r\n\r\nuHM/uRT/uMK Log-file opened at 12:00:00 on 15-Dec-26\r\n\r\nWriting to file x.log\r\n\r\nTime,Seconds,Date,Pitch\272,uHM Hdg.\272\r\n======,======,======,======,======\r\n12:00:00,43200.00,15-Dec-26,1.5,10.0\r\n12:00:01,43201.00,15-Dec-26,2.5,11.0\r\n' >"$work/x.log"
"$program" --plot "$work/x.log" "$work/log.csv" 2>"$work/err" || fail "log csv: $(cat "$work/err")"
[ "$(sed -n 3p "$work/log.csv" | cut -d, -f2,3,5)" = "1.000,11.000,2.500" ] ||
  fail "the log's second record: $(sed -n 3p "$work/log.csv")"
"$program" --plot "$work/x.log" "$work/log.pdf" 2>"$work/err" || fail "log pdf: $(cat "$work/err")"
pdftotext -layout "$work/log.pdf" - >"$work/log.txt"
grep -q "uHMNav plot of x.log, data log" "$work/log.txt" || fail "no log title"
# A log has no rate of turn, temperature or link health: no empty strips for them.
grep -Eq "temp\. \(degC\)|frames \(/s\)|turn \(deg/s\)" "$work/log.txt" &&
  fail "empty strips for what a log does not hold"
grep -q "pitch, roll (deg)" "$work/log.txt" || fail "the log's pitch strip is missing"

# The heading 0 up to 360 on request; its summary taken around the circle either way.
"$program" --plot "$work/demo.rec" "$work/wrapped.pdf" --heading 0-360 2>"$work/err" ||
  fail "--heading 0-360: $(cat "$work/err")"
pdftotext -layout "$work/wrapped.pdf" - | grep -Eq "^heading +mean [0-9.]+ .*around the circle" ||
  fail "no circular heading summary"
"$program" --plot "$work/demo.rec" "$work/a.pdf" --heading 0-400 >/dev/null 2>&1 &&
  fail "--heading 0-400 was taken"

# A log's local times: read in the zone it was written in when given, whatever zone plots it;
# without it, in this computer's zone, and said so.
for tz in UTC America/New_York; do
  TZ=$tz "$program" --plot "$work/x.log" "$work/zone-${tz%%/*}.csv" --log-zone +01:00 \
    2>"$work/err" || fail "--log-zone under $tz: $(cat "$work/err")"
  grep -q "x.log: local times read as UTC+01:00, as given" "$work/err" || fail "$(cat "$work/err")"
done
[ "$(sed -n 2p "$work/zone-UTC.csv" | cut -d, -f1)" = "2026-12-15T11:00:00.000Z" ] ||
  fail "12:00 at UTC+01:00 is not 11:00 UTC: $(sed -n 2p "$work/zone-UTC.csv")"
cmp -s "$work/zone-UTC.csv" "$work/zone-America.csv" ||
  fail "the plotting computer's zone moved the log's times"
TZ=America/New_York "$program" --plot "$work/x.log" "$work/log.pdf" 2>"$work/err" || fail "log pdf"
grep -q "local times read as UTC-05:00, this computer's zone (--log-zone gives" "$work/err" ||
  fail "the zone assumed is not said: $(cat "$work/err")"
pdftotext -layout "$work/log.pdf" - | grep -q "The log's local times read as UTC-05:00" ||
  fail "the page does not say the zone"
"$program" --plot "$work/x.log" "$work/a.csv" --log-zone +25:00 >/dev/null 2>"$work/err" &&
  fail "a zone of 25 hours was taken"
grep -q -- "--log-zone needs a zone: UTC, +HH:MM or -HH:MM" "$work/err" || fail "$(cat "$work/err")"

# What it cannot plot: the reason, exit code 1, nothing written.
refused() {
  "$program" --plot "$1" "$2" >"$work/out" 2>"$work/err"
  code=$?
  [ "$code" -eq 1 ] || fail "$1 -> $2: exit code $code, expected 1"
  grep -q "$3" "$work/err" || fail "$1 -> $2: no clear reason: $(cat "$work/err")"
}
refused "$work/missing.rec" "$work/a.png" "no such file"
printf 'time;heading\n' >"$work/other.txt"
refused "$work/other.txt" "$work/a.png" "neither a session recording nor a data log"
refused "$work/demo.rec" "$work/a.jpg" "written as .png, .pdf or .csv"
refused "$work/demo.rec" "$work/no/such/folder/a.pdf" "cannot be written: No such file or directory"
# Its own input as the output (the logger names its day files .csv, as the table is): refused,
# the log left as it was, also when it is named another way.
cp "$work/x.log" "$work/day.csv"
refused "$work/day.csv" "$work/day.csv" "is the file plotted"
refused "$work/day.csv" "$work/./day.csv" "is the file plotted"
cmp -s "$work/x.log" "$work/day.csv" || fail "the log plotted onto itself was changed"
sed 's/2.5,11.0/2.5,1x.0/' "$work/x.log" >"$work/bad.log"
refused "$work/bad.log" "$work/a.csv" "line 11: '1x.0' is not what its column holds"
# A plot written again where it cannot be: the one there before is left whole (the folder of a
# read-only user cannot take the new one; root writes anyway, so only as another user).
if [ "$(id -u)" -ne 0 ]; then
  mkdir "$work/kept" && cp "$work/plot.pdf" "$work/kept/plot.pdf" && chmod a-w "$work/kept"
  refused "$work/demo.rec" "$work/kept/plot.pdf" "cannot be written: Permission denied"
  cmp -s "$work/plot.pdf" "$work/kept/plot.pdf" || fail "the plot there before was changed"
  chmod u+w "$work/kept"
fi
[ ! -e "$work/a.png" ] || fail "a plot was written for a file that is not a recording"
echo "ok"
