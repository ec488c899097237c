#!/usr/bin/env bash
# Installs missing Debian packages, builds everything and runs the whole test suite twice:
# once in build/ (the everyday build with g++, benchmarks included so they keep compiling) and
# once in build-asan/ with clang++ under AddressSanitizer and UndefinedBehaviorSanitizer, which
# also builds the fuzz harnesses and runs each for a short while (scripts/fuzz.sh runs them for
# longer). The suite holds the crash test, which kills a saving process hundreds of times. Fails if
# anything fails. Without a DISPLAY it runs its own Xvfb for the window tests, with Mesa's
# software renderer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$STICKSTACK_ROOT"

# Each phase header closes the previous phase with its time.
started=$SECONDS
phase_start=""
phase() {
  [[ -n "$phase_start" ]] && echo "(took $((SECONDS - phase_start)) s)"
  phase_start=$SECONDS
  section "$*"
}

xvfb_pid=""
xvfb_log=""
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  [[ -z "$xvfb_log" ]] || rm -f "$xvfb_log"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

phase "Dependencies"
scripts/deps.sh --test

# Both builds from scratch take about 2 GB. A full disk stops the compiler halfway with a crash
# report that does not say why, so say it first.
free_mib=$(df -Pm . | awk 'NR == 2 {print $4}')
if [[ "$free_mib" =~ ^[0-9]+$ ]] && (( free_mib < 3072 )); then
  echo "warning: only $free_mib MiB free on the disk of $STICKSTACK_ROOT; building from scratch needs about 2 GB" >&2
fi

# start_xvfb N: starts Xvfb on :N and waits until it accepts connections; fails if it exits.
start_xvfb() {
  local n="$1"
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$xvfb_log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    # Ready once the socket exists and the lock names this server, not one that won a race.
    if [[ -S "/tmp/.X11-unix/X$n" ]] && [[ "$(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null)" == "$xvfb_pid" ]]; then
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  return 1
}

if [[ -z "${DISPLAY:-}" ]]; then
  phase "Virtual display"
  xvfb_log="$(mktemp -t stickstack-xvfb.XXXXXX.log)"
  # :99, or the next free number when another X server (or another run of this script) has it.
  for display in $(seq 99 119); do
    [[ -e "/tmp/.X${display}-lock" || -e "/tmp/.X11-unix/X${display}" ]] && continue
    start_xvfb "$display" && break
  done
  if [[ -z "$xvfb_pid" ]]; then
    echo "Xvfb did not start on any display from :99 to :119; its last log:" >&2
    cat "$xvfb_log" >&2
    exit 1
  fi
  export DISPLAY=":${display}"
  export LIBGL_ALWAYS_SOFTWARE=1
  echo "Xvfb running on DISPLAY=$DISPLAY (pid $xvfb_pid), LIBGL_ALWAYS_SOFTWARE=1"
fi

ctest_opts=(--output-on-failure --no-tests=error -j "$STICKSTACK_JOBS")

main_options=("${STICKSTACK_MAIN_OPTIONS[@]}")
# CI builds from a clean clone on two cores: debug information makes every file a third slower to
# compile and the links far slower, and CI never opens a debugger. Its sanitizer build keeps line
# tables for the reports.
if [[ "${CI:-}" == true ]]; then
  main_options+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG")
fi

phase "Configure (build/)"
configure build "${main_options[@]}"

phase "Build all targets (build/, $STICKSTACK_JOBS jobs)"
ninja -C build -j "$STICKSTACK_JOBS"

phase "Test (build/)"
ctest --test-dir build "${ctest_opts[@]}"

# The sanitizer build keeps assertions on and optimises lightly (-O1), as ASan advises. The
# options are exported before building because test discovery runs the test binary at build time.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks inside system libraries (D-Bus, the GL driver) are not ours to fix; see the file.
export LSAN_OPTIONS="suppressions=$STICKSTACK_ROOT/scripts/lsan.supp:print_suppressions=0"

# clang here, so that one build checks that the project builds with clang too and gives libFuzzer
# its harnesses, where a third build would cost minutes of CI.
phase "Configure (build-asan/, clang++-14, AddressSanitizer + UndefinedBehaviorSanitizer + fuzz harnesses)"
configure build-asan -DCMAKE_CXX_COMPILER=clang++-14 "${STICKSTACK_SANITIZE_OPTIONS[@]}" \
  -DSTICKSTACK_VIEW=ON -DSTICKSTACK_BENCH=OFF -DSTICKSTACK_FUZZ=ON -DSTICKSTACK_WERROR=ON

phase "Build (build-asan/, $STICKSTACK_JOBS jobs)"
ninja -C build-asan -j "$STICKSTACK_JOBS"

phase "Fuzz each harness for ${STICKSTACK_CI_FUZZ_SECONDS:=20} s (build-asan/)"
scripts/fuzz.sh --build-dir build-asan "$STICKSTACK_CI_FUZZ_SECONDS"

phase "Test under sanitizers (build-asan/); $((SECONDS - started)) s so far"
# Mesa's software renderer draws in worker threads of its own; LeakSanitizer's end-of-run check
# stops every thread, and its tracer now and then crashed on one of those (a window test that had
# passed then failed, twice in four CI runs). Drawing in the test's own thread avoids it.
export LP_NUM_THREADS=0
# Last, and nothing printed after it: CI reads ctest's closing line. The bot's whole-level runs
# (label bot-levels) played in build/ already; under the sanitizers they cost several times
# as much, growing with every level, for code their own unit tests cover here.
ctest --test-dir build-asan "${ctest_opts[@]}" -LE bot-levels
