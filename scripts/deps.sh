#!/usr/bin/env bash
# Installs the Debian packages Stickstack needs, but only those that are missing.
#
#   scripts/deps.sh          what building and playing the game needs
#   scripts/deps.sh --fuzz   the same, plus clang and its runtimes for the fuzz harnesses
#   scripts/deps.sh --test   the same, plus what the test suite needs (Xvfb and software OpenGL,
#                            and clang: the sanitizer build and the fuzzers use it)
#   scripts/deps.sh --soak   the same as --test, plus GNU time for the soak's memory figures
#   scripts/deps.sh --web    what the browser build needs (scripts/web.sh)
#   scripts/deps.sh --web-test   the same, plus headless Chromium for the browser test
#
# Runs apt-get as root, or through sudo when that exists; otherwise it names the missing packages
# and the command to install them.
set -euo pipefail

build_packages=(
  build-essential g++ cmake ninja-build pkg-config
  libbullet-dev libglm-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The native programs' allocator (see CMakeLists.txt).
  libmimalloc-dev
  # The screens' rounded typeface (content/fonts.json names its file); the window needs it to play
  # and its tests to draw the screens.
  fonts-comfortaa
)
# A window test needs an X server and Mesa's software renderer (llvmpipe) behind GLX and EGL.
test_packages=(xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0)
# The browser build: emscripten (it brings clang, lld, binaryen and node), dpkg-dev for
# `apt-get source` of SDL2, Bullet and Dear ImGui, and the header-only libraries of the build
# packages, and the screens' typeface, which the page carries. Its test drives Debian's Chromium.
web_packages=(emscripten dpkg-dev libglm-dev nlohmann-json3-dev libstb-dev cmake ninja-build fonts-comfortaa)
web_test_packages=(chromium)
# clang 14 with its sanitizer and libFuzzer runtimes (libclang_rt.fuzzer is in libclang-rt-14-dev).
fuzz_packages=(clang-14 libclang-rt-14-dev)

wanted=("${build_packages[@]}")
case "${1:-}" in
  "") ;;
  --fuzz) wanted+=("${fuzz_packages[@]}") ;;
  --test) wanted+=("${test_packages[@]}" "${fuzz_packages[@]}") ;;
  --soak) wanted+=("${test_packages[@]}" "${fuzz_packages[@]}" time) ;;
  --web) wanted=("${web_packages[@]}") ;;
  --web-test) wanted+=("${web_packages[@]}" "${web_test_packages[@]}") ;;
  *) echo "deps.sh: unknown option '$1' (expected nothing, --fuzz, --test, --soak, --web or --web-test)" >&2; exit 2 ;;
esac

installed() {
  [[ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" == installed ]]
}

missing=()
for pkg in "${wanted[@]}"; do
  installed "$pkg" || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  echo "deps: all ${#wanted[@]} packages present"
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "deps: missing packages: ${missing[*]}" >&2
  echo "deps: apt-get not found; this script expects Debian 12 (bookworm). Install them by hand." >&2
  exit 1
fi

if ((EUID == 0)); then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  # Without a terminal sudo cannot ask for a password; fail at once instead of hanging.
  if [[ -t 0 ]]; then as_root=(sudo); else as_root=(sudo -n); fi
else
  echo "deps: missing packages: ${missing[*]}" >&2
  echo "deps: not root and sudo is not installed. As root, run:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-y -q -o DPkg::Lock::Timeout=300)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" install --no-install-recommends \
  "${missing[@]}"

still_missing=()
for pkg in "${missing[@]}"; do
  installed "$pkg" || still_missing+=("$pkg")
done
if ((${#still_missing[@]} > 0)); then
  echo "deps: still missing after apt-get install: ${still_missing[*]}" >&2
  exit 1
fi
echo "deps: done"
