#!/bin/sh
# The documentation against the tree and the program: every option `uhmnav --help` names is in
# the user guide and the manual page (and the manual page names no other), every option of
# either program's --help is in the guide's synopses of it, every relative link and picture of the README and docs/ leads to a file
# (and an anchor to a heading of its page), every repository path written in backticks still
# exists, and every function or field named in backticks (a camelCase name) is in the code.
# usage: docs_test.sh SOURCE_DIR PROGRAM
set -u
root=$1
program=$2
cd "$root" || exit 1
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# The options. The manual page writes a hyphen as \-.
help=$("$program" --help 2>&1)
manual=$(sed 's/\\-/-/g' packaging/uhmnav.1)
for option in $(echo "$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$option" docs/user-guide.md || fail "docs/user-guide.md does not name $option"
  echo "$manual" | grep -qF -- "$option" || fail "packaging/uhmnav.1 does not name $option"
done
for option in $(echo "$manual" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  echo "$help" | grep -qF -- "$option" || fail "packaging/uhmnav.1 names $option, --help does not"
done

# The synopses: each program's blocks of the guide (a code block whose first line starts with
# the program's name) show every option its --help names, the simulator's beside it too.
synopses() {
  awk -v program="$1" '
    /^```/ {
      if (open && keep) printf "%s", block
      open = !open; block = ""; first = open; keep = 0; next
    }
    open { if (first) keep = index($0, program " ") == 1; first = 0; block = block $0 "\n" }
  ' docs/user-guide.md
}
for name in uhmnav uhmsim; do
  shown=$(synopses "$name")
  [ -n "$shown" ] || fail "docs/user-guide.md has no synopsis of $name"
  for option in $("$(dirname "$program")/$name" --help 2>&1 | grep -oE -- '--[a-z][a-z-]*' |
    sort -u); do
    echo "$shown" | grep -qF -- "$option" || fail "the guide's $name synopses do not show $option"
  done
done

# A heading as a link's anchor: lower case, punctuation dropped, blanks to hyphens.
anchors() {
  grep -E '^#+ ' "$1" | sed -E 's/^#+ //' | tr 'A-Z' 'a-z' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

for page in README.md docs/*.md; do
  folder=$(dirname "$page")
  # Links and pictures: ](target) or ](target#anchor), leaving out the web.
  for target in $(grep -oE '\]\([^)]+\)' "$page" | sed -E 's/^\]\(//; s/\)$//' |
    grep -vE '^(https?|mailto):'); do
    file=${target%%#*}
    anchor=""
    case $target in *'#'*) anchor=${target#*#} ;; esac
    if [ -n "$file" ] && [ ! -e "$folder/$file" ]; then
      fail "$page links to $target, which does not exist"
      continue
    fi
    if [ -n "$anchor" ]; then
      linked=$page
      [ -n "$file" ] && linked="$folder/$file"
      anchors "$linked" | grep -qx -- "$anchor" || fail "$page links to #$anchor, no such heading"
    fi
  done
  # Paths of the repository in backticks (the first word: a command's arguments follow it).
  for path in $(grep -oE '`(scripts|src|tests|bench|fuzz|sim|images|packaging|docs|cmake)/[^` ]*' \
    "$page" | sed -E 's/^`//; s/[.,:;]$//' | sort -u); do
    case $path in *'*'* | *'<'* | *'{'*) continue ;; esac
    # A benchmark or test program is named without its source file's ending.
    [ -e "$path" ] || [ -e "$path.cpp" ] || fail "$page names $path, which does not exist"
  done
  # Names of the code: camelCase in backticks, with or without "()".
  for name in $(grep -oE '`[a-z]+[A-Z][A-Za-z0-9]*(\(\))?`' "$page" | tr -d '`()' | sort -u); do
    grep -rqw -- "$name" src sim tests bench fuzz images ||
      fail "$page names $name, which is nowhere in the code"
  done
done
# The samples a calibration bin needs, as the guide says them and as the program counts them.
needed=$(sed -n 's/.*minimumPerBin = \([0-9]*\);.*/\1/p' src/protocol/lut_table.h)
[ -n "$needed" ] || fail "no minimumPerBin in src/protocol/lut_table.h"
grep -q "Each degree needs $needed$" docs/user-guide.md ||
  fail "docs/user-guide.md does not say a degree needs $needed samples"

# The status messages as the guide's table quotes them: every fixed piece of a quoted message,
# of eight characters or more, is in the code. The pieces are the words between what the
# program fills in or puts together: *placeholders*, "...", numbers, file names, and the ": ",
# "; ", ", " and brackets where a message is joined to its prefix or its reason. Message boxes are left out:
# the guide writes their line breaks as blanks.
awk '/^## Status messages/ { open = 1; next } /^### Message boxes/ || /^## / { open = 0 }
  open && /^\| "/ { split($0, cells, " \\| "); print cells[1] }' docs/user-guide.md |
  grep -o '"[^"]*"' | tr -d '"' |
  sed 's/\*[^*]*\*/\n/g; s/\.\.\./\n/g; s/-*[0-9][0-9]*/\n/g; s/: /\n/g; s/; /\n/g; s/, /\n/g' |
  sed 's/ (/\n/g; s/)/\n/g; s/Configs\//\n/g; s/[A-Za-z]*\.cfg/\n/g' |
  sed 's/^[ ,;:(]*//; s/[ ,;:).]*$//' | awk 'length($0) >= 8' | sort -u >"${TMPDIR:-/tmp}/guide-messages.$$"
[ "$(wc -l <"${TMPDIR:-/tmp}/guide-messages.$$")" -gt 80 ] || fail "the guide's status messages table is missing"
# Looked for in the program's own texts, where the compiler has joined a literal written on
# several lines of the source.
strings -n 8 "$program" >"${TMPDIR:-/tmp}/program-texts.$$"
while IFS= read -r piece; do
  grep -qF -- "$piece" "${TMPDIR:-/tmp}/program-texts.$$" ||
    fail "the guide quotes '$piece' as a status message; the program has no such text"
done <"${TMPDIR:-/tmp}/guide-messages.$$"
rm -f "${TMPDIR:-/tmp}/guide-messages.$$" "${TMPDIR:-/tmp}/program-texts.$$"

# The CSV table format as the guide shows it: its lines are lines of the sample table, and the
# samples the guide offers are taken by the commands it offers them to.
samples=docs/samples
awk '/^ *```csv/ { open = 1; indent = index($0, "`") - 1; next }
  open && /^ *```/ { open = 0 } open { print substr($0, indent + 1) }' docs/user-guide.md >"${TMPDIR:-/tmp}/guide-csv.$$"
[ -s "${TMPDIR:-/tmp}/guide-csv.$$" ] || fail "docs/user-guide.md shows no CSV table lines"
while IFS= read -r line; do
  tr -d '\r' <"$samples/deviation-table.csv" | grep -qxF -- "$line" ||
    fail "the guide's CSV line '$line' is not a line of $samples/deviation-table.csv"
done <"${TMPDIR:-/tmp}/guide-csv.$$"
rm -f "${TMPDIR:-/tmp}/guide-csv.$$"
out=$(mktemp -d)
"$program" --deviation-card "$samples/deviation-table.csv" "$out/card.pdf" >/dev/null 2>&1 ||
  fail "--deviation-card refuses $samples/deviation-table.csv"
for sample in "$samples/turning-urt.rec" "$samples/datalog.txt"; do
  "$program" --plot "$sample" "$out/plot.csv" >/dev/null 2>&1 || fail "--plot refuses $sample"
  grep -qF -- "$sample" docs/user-guide.md || fail "docs/user-guide.md does not offer $sample"
done
rm -rf "$out"

# A Signal K server listens on 8375 for its own TCP clients: an example that puts uhmnav there
# fails with "address already in use" when both run on one machine, as they often do.
if grep -nE '(:|= |"port": )8375' README.md docs/*.md; then
  fail "an example uses port 8375, the Signal K server's own"
fi
exit $status
