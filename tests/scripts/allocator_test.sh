#!/usr/bin/env bash
# The game must run on mimalloc, not on glibc's malloc: it is linked for its speed alone, so a
# build that lost it would still pass every other test. mimalloc names itself on stderr at start
# when MIMALLOC_VERBOSE is set. Registered with CTest as "build.allocator".
set -uo pipefail
binary="${1:?usage: allocator_test.sh STICKSTACK_BINARY}"
out="$(MIMALLOC_VERBOSE=1 "$binary" --help 2>&1 >/dev/null)"
if grep -q '^mimalloc: process init' <<<"$out"; then
  echo "ok: $binary runs on mimalloc"
  exit 0
fi
echo "FAIL: $binary does not run on mimalloc (MIMALLOC_VERBOSE=1 printed nothing of it)"
exit 1
