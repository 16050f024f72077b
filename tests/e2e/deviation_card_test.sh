#!/bin/sh
# uhmnav --deviation-card, run as a user runs it, and its PDF read back by a real PDF reader
# (poppler's pdftotext): the 24 rows and the coefficients, and a clear refusal of files it
# cannot use.
# usage: deviation_card_test.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
command -v pdftotext >/dev/null || fail "pdftotext is missing (scripts/install-deps.sh installs it)"

# A compass 3 deg East at 090 and West at 270: deviation = 3 sin c, in tenths as a table holds it.
awk 'BEGIN { for (k = 0; k < 360; k++) {
  t = 30 * sin(k * 3.14159265358979 / 180); t = (t < 0) ? -int(-t + 0.5) : int(t + 0.5)
  printf "%d,%.1f\r\n", k, t / 10 } }' >"$work/swing.csv"

"$program" --deviation-card "$work/swing.csv" "$work/card.pdf" >"$work/out" 2>"$work/err" ||
  fail "exit code $?: $(cat "$work/err")"
pdftotext -layout "$work/card.pdf" "$work/card.txt" || fail "pdftotext cannot read the card"

grep -q "Deviation coefficients: A=+0.00 B=+3.00 C=+0.00 D=+0.00 E=+0.00" "$work/card.txt" ||
  fail "coefficients: $(grep -i coefficients "$work/card.txt")"
# 3.0 from 080 to 100 once rounded to tenths: the first of them is named.
grep -q "largest deviation 3.0 E at 080" "$work/card.txt" || fail "no largest deviation"
grep -q "Table: swing.csv" "$work/card.txt" || fail "no table description"
rows=0
for heading in $(seq 0 15 345); do
  value=$(awk -v h="$heading" 'BEGIN {
    t = 30 * sin(h * 3.14159265358979 / 180); t = (t < 0) ? -int(-t + 0.5) : int(t + 0.5)
    if (t == 0) print "0.0"; else if (t > 0) printf "%.1f E\n", t / 10; else printf "%.1f W\n", -t / 10 }')
  label=$(printf '%03d' "$heading")
  grep -Eq "(^| )$label +$value( |\$)" "$work/card.txt" || fail "row $label should read $value"
  rows=$((rows + 1))
done
[ "$rows" -eq 24 ] || fail "$rows rows checked"

# Files it cannot use: the reason, and exit code 1.
refused() {
  "$program" --deviation-card "$1" "$work/refused.pdf" >"$work/out" 2>"$work/err"
  code=$?
  [ "$code" -eq 1 ] || fail "$1: exit code $code, expected 1"
  grep -q "$2" "$work/err" || fail "$1: no clear reason: $(cat "$work/err")"
  [ ! -e "$work/refused.pdf" ] || fail "$1: a card was written"
}
refused "$work/missing.LUT" "no such table file"
printf 'short' >"$work/short.LUT"
refused "$work/short.LUT" "too short for a table record"
head -c 748 /dev/zero | tr '\0' '\1' >"$work/damaged.LUT"
refused "$work/damaged.LUT" "fails its CRC"
printf '0,1.0\r\n1,abc\r\n' >"$work/bad.csv"
refused "$work/bad.csv" "not a table's CSV file"
# A PDF page under another name would be taken for what it is not.
"$program" --deviation-card "$work/swing.csv" "$work/card.png" >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || fail "a card named .png should be refused"
grep -q "card.png: the card is written as a .pdf page" "$work/err" || fail "no reason: $(cat "$work/err")"
[ ! -e "$work/card.png" ] || fail "a card was written under a .png name"
"$program" --deviation-card "$work/swing.csv" >"$work/out" 2>"$work/err"
[ $? -eq 2 ] || fail "a missing OUT.pdf should be a usage error"
"$program" --deviation-card "$work/swing.csv" "$work/no/such/folder/card.pdf" >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || fail "an output that cannot be written should exit 1"
grep -q "cannot write" "$work/err" || fail "no reason for the output: $(cat "$work/err")"
# A full disk: the failure is said, and a device named as the output is left alone.
if [ -c /dev/full ] && [ -w /dev/full ]; then
  "$program" --deviation-card "$work/swing.csv" /dev/full >"$work/out" 2>"$work/err"
  [ $? -eq 1 ] || fail "a full disk should exit 1"
  grep -q "cannot write /dev/full" "$work/err" || fail "no reason for the full disk: $(cat "$work/err")"
  [ -c /dev/full ] || fail "/dev/full was removed"
fi
echo "ok"
