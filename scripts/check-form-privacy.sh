#!/bin/sh
# A form's control enum is private to its module: only the sources in the folder of the header
# that declares it may include it (tests and the picture generator may too; they live outside
# src/). Prints every include that breaks the rule and fails when there is one.
set -eu
cd "$(dirname "$0")/.."
status=0
for header in $(grep -rl --include='*.h' -E '^enum [A-Za-z]+Control : int' src); do
  folder=$(dirname "$header")
  include=${header#src/}
  for user in $(grep -rl --include='*.cpp' --include='*.h' "#include \"$include\"" src); do
    case "$user" in
      "$folder"/*) ;;
      *)
        echo "$user includes $include, the control ids of a form it does not own"
        status=1
        ;;
    esac
  done
done
exit $status
