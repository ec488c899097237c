#!/usr/bin/env bash
# Runs scripts/check_layers.sh on each fixture tree in tests/data/layers/ and compares what it
# prints with the fixture's expected.txt, line for line. A fixture named ok_* must pass; every
# other one holds deliberately wrong includes and must fail. A folder that is not a source tree
# is refused as bad usage. Registered with CTest as "layers.fixtures".
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
check="$here/../../scripts/check_layers.sh"
fixtures="$here/../data/layers"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

count=0
for dir in "$fixtures"/*/; do
  name="$(basename "$dir")"
  count=$((count + 1))
  output="$(bash "$check" "$dir" 2>&1)"
  status=$?
  expected_status=1
  [[ "$name" == ok_* ]] && expected_status=0
  ((status == expected_status)) || fail "$name: exit status $status, expected $expected_status"
  if ! diff -u "${dir%/}/expected.txt" <(printf '%s\n' "$output") >/dev/null; then
    fail "$name: the output differs from expected.txt:"
    diff -u "${dir%/}/expected.txt" <(printf '%s\n' "$output") | sed 's/^/    /'
  fi
done
((count > 0)) || fail "no fixtures in $fixtures"

empty="$(mktemp -d)"
bash "$check" "$empty" >/dev/null 2>&1
status=$?
rmdir "$empty"
((status == 2)) || fail "a folder without src/: exit status $status, expected 2"

if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "check_layers: all $count fixtures behave"
