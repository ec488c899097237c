#!/usr/bin/env bash
# Builds Stickstack (installing missing Debian packages first) and starts it:
#   ./scripts/play.sh [stickstack options...]
# Everything the script itself prints goes to stderr, so the game's own output (a state dump, say)
# can be piped or redirected as it is.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$STICKSTACK_ROOT"

{
  section "Dependencies"
  scripts/deps.sh
  section "Configure (build/)"
  configure build "${STICKSTACK_MAIN_OPTIONS[@]}"
  section "Build stickstack"
  ninja -C build -j "$STICKSTACK_JOBS" stickstack
  section "Run: build/stickstack $*"
} >&2

exec build/stickstack "$@"
