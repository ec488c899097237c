#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-fuzz/) and runs each for SECONDS (default 60) on its seed
# corpus. Fails when a harness finds a crash, a sanitizer report or a broken round trip; the input
# that did it is kept in build-fuzz/artifacts/.
#
#   scripts/fuzz.sh [SECONDS] [HARNESS...]    e.g. scripts/fuzz.sh 600 prefs_fuzz
#   scripts/fuzz.sh --build-dir DIR [SECONDS] [HARNESS...]
#
# --build-dir uses a build folder configured already with clang and STICKSTACK_FUZZ=ON (test.sh
# passes its sanitizer build) instead of configuring build-fuzz/.
# The inputs each run finds are kept in build-fuzz/corpus/HARNESS and the next run starts from
# them. A harness is fuzz/NAME_fuzz.cpp (CMake builds it as NAME_fuzz); its seeds are listed in
# HARNESSES below, and fuzz/NAME_fuzz.dict, when present, is its dictionary.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$STICKSTACK_ROOT"

# harness: the folders of its seed corpus, relative to the repository (read with their subfolders).
declare -A HARNESSES=(
  [prefs_fuzz]="tests/data/prefs content"
  [input_script_fuzz]="tests/data"
  [scene_fuzz]="content tests/data/scenes"
)

build_dir=""
if [[ "${1:-}" == --build-dir ]]; then
  build_dir="${2:?--build-dir needs a folder}"
  shift 2
fi
seconds="${1:-60}"
[[ "$seconds" =~ ^[0-9]+$ && "$seconds" -gt 0 ]] || {
  echo "fuzz.sh: SECONDS must be a whole number above 0, not '$seconds'" >&2
  exit 2
}
shift || true
if (($# > 0)); then
  wanted=("$@")
else
  mapfile -t wanted < <(printf '%s\n' "${!HARNESSES[@]}" | sort)
fi
for name in "${wanted[@]}"; do
  [[ -n "${HARNESSES[$name]+set}" ]] || {
    echo "fuzz.sh: no harness '$name' (known: ${!HARNESSES[*]})" >&2
    exit 2
  }
done

if [[ -z "$build_dir" ]]; then
  build_dir=build-fuzz
  clang="${STICKSTACK_FUZZ_CXX:-clang++-14}"
  command -v "$clang" >/dev/null || {
    echo "fuzz.sh: $clang not found; scripts/deps.sh --fuzz installs it" >&2
    exit 1
  }
  section "Configure (build-fuzz/, $clang, libFuzzer + AddressSanitizer + UndefinedBehaviorSanitizer)"
  configure build-fuzz -DCMAKE_CXX_COMPILER="$clang" "${STICKSTACK_SANITIZE_OPTIONS[@]}" \
    -DSTICKSTACK_VIEW=OFF -DSTICKSTACK_BENCH=OFF -DSTICKSTACK_FUZZ=ON
elif ! grep -qx 'STICKSTACK_FUZZ:BOOL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null; then
  echo "fuzz.sh: $build_dir/ is not configured with STICKSTACK_FUZZ=ON" >&2
  exit 2
fi

section "Build the harnesses ($build_dir/, $STICKSTACK_JOBS jobs)"
ninja -C "$build_dir" -j "$STICKSTACK_JOBS" "${wanted[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The corpus, findings and logs stay in build-fuzz/ whichever folder built the harnesses, so that
# every run goes on from the inputs found before.

summary=()
failed=0
for name in "${wanted[@]}"; do
  corpus="build-fuzz/corpus/$name"
  artifacts="build-fuzz/artifacts/$name"
  log="build-fuzz/logs/$name.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$artifacts/")
  [[ -f "fuzz/$name.dict" ]] && args+=(-dict="fuzz/$name.dict")
  read -r -a seeds <<<"${HARNESSES[$name]}"

  section "Fuzz $name for $seconds s (seeds: ${seeds[*]})"
  status=0
  # New inputs go to the first folder only; the seeds are read and left as they are.
  "$build_dir/$name" "${args[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)"
  if ((status != 0)); then
    failed=1
    tail -n 60 "$log"
    summary+=("$name: FAILED after ${runs:-?} runs (exit $status); input kept in $artifacts/, log in $log")
  else
    tail -n 3 "$log"
    summary+=("$name: ${runs:-?} runs in $seconds s, coverage ${cov:-?} edges, corpus $(ls "$corpus" | wc -l) inputs, no crash")
  fi
done

section "Fuzzing summary"
printf '%s\n' "${summary[@]}"
exit "$failed"
