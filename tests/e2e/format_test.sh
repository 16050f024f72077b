#!/bin/sh
# Every C++ source of the tree as clang-format writes it, by the project's .clang-format: a
# change that was not formatted fails here rather than in the next person's diff.
# usage: format_test.sh SOURCE_DIR
set -u
cd "$1" || exit 1
command -v clang-format >/dev/null ||
  { echo "FAIL: clang-format is missing (scripts/install-deps.sh installs it)"; exit 1; }
files=$(find src sim tests bench fuzz images -name '*.cpp' -o -name '*.h' | sort)
[ -n "$files" ] || { echo "FAIL: no sources found"; exit 1; }
# shellcheck disable=SC2086 # one file a word: the tree's names have no blanks
clang-format --dry-run --Werror $files 2>&1 | grep "error:" | cut -d: -f1 | sort -u >"${TMPDIR:-/tmp}/unformatted.$$"
if [ -s "${TMPDIR:-/tmp}/unformatted.$$" ]; then
  echo "FAIL: not as clang-format writes them (run clang-format -i on them):"
  cat "${TMPDIR:-/tmp}/unformatted.$$"
  rm -f "${TMPDIR:-/tmp}/unformatted.$$"
  exit 1
fi
rm -f "${TMPDIR:-/tmp}/unformatted.$$"
echo "ok: $(echo "$files" | wc -l) sources"
