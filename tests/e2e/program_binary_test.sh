#!/bin/sh
# Starts the real program binary as a user would and checks how it starts and stops.
# usage: program_binary_test.sh PROGRAM bad-arguments|unusable-home|runs
set -u
program=$1
case=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

case $case in
bad-arguments)
  "$program" --no-such-option >"$work/out" 2>"$work/err"
  code=$?
  [ "$code" -eq 2 ] || fail "exit code $code, expected 2"
  grep -q "unknown argument '--no-such-option'" "$work/err" || fail "no clear message: $(cat "$work/err")"
  grep -q "usage: uhmnav" "$work/err" || fail "no usage text"
  ;;
unusable-home)
  : >"$work/a-file"
  "$program" --home "$work/a-file/home" >"$work/out" 2>"$work/err"
  code=$?
  [ "$code" -eq 1 ] || fail "exit code $code, expected 1"
  grep -q "no folder to work in" "$work/err" || fail "no clear message: $(cat "$work/err")"
  ;;
runs)
  "$program" --home "$work/home" >"$work/out" 2>"$work/err" &
  pid=$!
  sleep 3
  kill -0 "$pid" 2>/dev/null || { cat "$work/err"; fail "the program ended by itself"; }
  kill "$pid"
  wait "$pid" 2>/dev/null
  code=$?
  [ "$code" -eq 0 ] || fail "exit code $code after SIGTERM, expected 0"
  [ -d "$work/home" ] || fail "the home folder was not created"
  ;;
*)
  fail "unknown case $case"
  ;;
esac
echo "ok"
