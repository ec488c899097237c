#!/usr/bin/env bash
# The long runs CI has no time for; run it before a release, or after a change to the simulation.
#
#   scripts/soak.sh [ROUNDS]      (default 10)
#
# 1. Determinism: the bot plays every level of the build list once in the release build (build/)
#    and once in the sanitizer build (build-asan/); the two state dumps must be the same bytes.
# 2. Soak: the bot plays every level ROUNDS times in a row, in one process, under AddressSanitizer
#    and UndefinedBehaviorSanitizer; any report stops the run and fails it.
# 3. Memory: in the release build, the resident size after ROUNDS rounds must stay within 5 % of
#    the size after one round (the sanitizer build's own quarantine grows by design, so its size
#    says nothing about ours).
# Both builds are made as test.sh makes them, so a soak after a test run builds nothing new.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$STICKSTACK_ROOT"

rounds="${1:-10}"
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || {
  echo "usage: scripts/soak.sh [ROUNDS]   (ROUNDS: a whole number from 1)" >&2
  exit 2
}
command -v /usr/bin/time >/dev/null 2>&1 || scripts/deps.sh --soak

section "Build (build/ and build-asan/, $STICKSTACK_JOBS jobs)"
configure build "${STICKSTACK_MAIN_OPTIONS[@]}"
ninja -C build -j "$STICKSTACK_JOBS" stickstack
configure build-asan -DCMAKE_CXX_COMPILER=clang++-14 "${STICKSTACK_SANITIZE_OPTIONS[@]}" \
  -DSTICKSTACK_VIEW=ON -DSTICKSTACK_BENCH=OFF -DSTICKSTACK_FUZZ=ON -DSTICKSTACK_WERROR=ON
ninja -C build-asan -j "$STICKSTACK_JOBS" stickstack

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$STICKSTACK_ROOT/scripts/lsan.supp:print_suppressions=0"

out="build-soak"
rm -rf "$out"
mkdir -p "$out"
# The levels: every scene of the build list after the logo and the loading scene.
levels=$(($(grep -o '"scenes/[^"]*"' content/build.json | wc -l) - 2))

# bot BUILD NAME LEVELS: one bot run headless, its table and log in $out/NAME.log, its dump in
# $out/NAME.json and its peak resident size (KiB) in $out/NAME.rss.
bot() {
  local build="$1" name="$2" count="$3"
  /usr/bin/time -f %M -o "$out/$name.rss" "$build/stickstack" --headless --bot --levels "$count" \
    --dump-state "$out/$name.json" >"$out/$name.log" 2>&1 || {
    tail -n 40 "$out/$name.log"
    echo "soak: the $name run failed (log in $out/$name.log)" >&2
    exit 1
  }
  grep -c '| won |' "$out/$name.log" >"$out/$name.won" || true
}

section "Determinism: one bot run over the $levels levels, release and sanitizer builds"
bot build release all
bot build-asan sanitizer all
if cmp -s "$out/release.json" "$out/sanitizer.json"; then
  echo "the same dump in both builds ($(wc -c <"$out/release.json") bytes)"
else
  echo "soak: the release and sanitizer builds' dumps differ:" >&2
  diff "$out/release.json" "$out/sanitizer.json" | head -n 40 >&2
  exit 1
fi

section "Soak: $rounds rounds of the $levels levels under the sanitizers"
bot build-asan soak $((rounds * levels))
echo "$(cat "$out/soak.won") of $((rounds * levels)) levels won, no sanitizer report"

section "Memory: resident size after 1 and after $rounds rounds (release build)"
bot build one "$levels"
bot build many $((rounds * levels))
one="$(cat "$out/one.rss")" many="$(cat "$out/many.rss")"
echo "peak resident size: $one KiB after 1 round, $many KiB after $rounds"
if ((many * 100 > one * 105)); then
  echo "soak: memory grew by more than 5 % over $rounds rounds" >&2
  exit 1
fi
section "Soak passed"
