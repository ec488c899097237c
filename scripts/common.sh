# Shared by play.sh and test.sh; sourced, not run.

STICKSTACK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
STICKSTACK_JOBS="${STICKSTACK_JOBS:-$(nproc 2>/dev/null || echo 2)}"  # set it to share the machine

# The options of the everyday build in build/; play.sh and test.sh use the same ones so that
# neither forces the other to reconfigure. Our own builds treat warnings as errors (a plain
# `cmake` does not, so that a packager's compiler cannot stop a build over a new warning). Both
# compile the tests in batches, which halves a build of them from scratch (CI's every run).
STICKSTACK_MAIN_OPTIONS=(
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DSTICKSTACK_VIEW=ON
  -DSTICKSTACK_BENCH=ON
  -DSTICKSTACK_SANITIZE=OFF
  -DSTICKSTACK_WERROR=ON
  -DSTICKSTACK_UNITY_TESTS=ON
)

# The sanitizer build's options (ASan + UBSan, assertions on, lightly optimised as ASan advises;
# line tables, all a report's stack needs, rather than full debug information, which slows every
# compile and link): test.sh's build-asan/ and fuzz.sh's build-fuzz/.
STICKSTACK_SANITIZE_OPTIONS=(
  -DCMAKE_BUILD_TYPE=Debug
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only"
  -DSTICKSTACK_SANITIZE=ON
  -DSTICKSTACK_UNITY_TESTS=ON
)

section() {
  printf '\n==== %s ====\n' "$*"
}

# configure DIR [cmake options...]: configures DIR with Ninja. A build folder made earlier with
# another generator or another compiler (-DCMAKE_CXX_COMPILER=...) would make CMake stop, so its
# cache is dropped first (only the cache: sources and everything outside DIR stay as they are).
configure() {
  local dir="$1"
  shift
  local cache="$STICKSTACK_ROOT/$dir/CMakeCache.txt"
  if [[ -f "$cache" ]] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
    echo "$dir/ was configured with another generator; reconfiguring it for Ninja"
    rm -rf "$cache" "$STICKSTACK_ROOT/$dir/CMakeFiles"
  fi
  local arg compiler="" cached
  for arg in "$@"; do [[ "$arg" == -DCMAKE_CXX_COMPILER=* ]] && compiler="${arg#-DCMAKE_CXX_COMPILER=}"; done
  if [[ -f "$cache" && -n "$compiler" ]]; then
    cached="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")"
    if [[ "$(readlink -f "$cached")" != "$(readlink -f "$(command -v "$compiler" || echo "$compiler")")" ]]; then
      echo "$dir/ was configured with ${cached:-another compiler}; reconfiguring it for $compiler"
      rm -rf "$cache" "$STICKSTACK_ROOT/$dir/CMakeFiles"
    fi
  fi
  cmake -S "$STICKSTACK_ROOT" -B "$STICKSTACK_ROOT/$dir" -G Ninja "$@"
}
