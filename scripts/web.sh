#!/usr/bin/env bash
# Builds Stickstack for the browser (WebAssembly + WebGL 2) and serves it on this machine:
#
#   scripts/web.sh                 build, then serve on http://127.0.0.1:8080/ until Ctrl-C
#   scripts/web.sh --build-only    build and exit
#   scripts/web.sh --test          build, then run the browser test (headless Chromium)
#   scripts/web.sh --port N        serve on another port (0: any free one)
#
# Everything comes from Debian: emscripten, and SDL2, Bullet and Dear ImGui compiled from their
# Debian source packages (emscripten's own SDL port would download its sources). The libraries are
# built once and kept in build-web/deps/; the game itself builds in build-web/game/ and the page
# lands in build-web/game/site/. --test also needs the native game (build/), which it builds.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$STICKSTACK_ROOT"

mode=serve
port=8080
while (($#)); do
  case "$1" in
    --build-only) mode=build ;;
    --test) mode=test ;;
    --port)
      [[ $# -ge 2 && "$2" =~ ^[0-9]+$ ]] || { echo "web.sh: --port needs a number" >&2; exit 2; }
      port="$2"
      shift ;;
    -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (see scripts/web.sh --help)" >&2; exit 2 ;;
  esac
  shift
done

WEB_BUILD="$STICKSTACK_ROOT/build-web"
WEB_DEPS="$WEB_BUILD/deps"
WEB_GAME="$WEB_BUILD/game"
WEB_SITE="$WEB_GAME/site"
source "$STICKSTACK_ROOT/scripts/web/sources.sh"

# Debian's emscripten runs acorn from Debian's node modules, which node does not look in by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

started=$SECONDS
phase_start=""
phase() {
  [[ -n "$phase_start" ]] && echo "(took $((SECONDS - phase_start)) s)"
  phase_start=$SECONDS
  section "$*"
}

phase "Dependencies"
if [[ "$mode" == test ]]; then scripts/deps.sh --web-test; else scripts/deps.sh --web; fi

phase "Library sources (Debian source packages)"
web_fetch_sources

# SDL2 for emscripten, as a static library installed under deps/sdl2. The stamp names the source
# tree, so a newer Debian source package is built again; only the tree's own name (the package
# and its version) counts, so a deps/ folder copied from another checkout is used as it is.
sdl_src="$(web_source_tree libsdl2)"
sdl_stamp="$WEB_DEPS/sdl2/.built-from"
sdl_built="$(cat "$sdl_stamp" 2>/dev/null || true)"
if [[ -z "$sdl_built" || "$(basename "$sdl_built")" != "$(basename "$sdl_src")" ]]; then
  phase "SDL2 for WebAssembly (once; a few minutes)"
  rm -rf "$WEB_DEPS/sdl2-build" "$WEB_DEPS/sdl2"
  emcmake cmake -S "$sdl_src" -B "$WEB_DEPS/sdl2-build" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$WEB_DEPS/sdl2" \
    -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF >"$WEB_DEPS/sdl2-configure.log" 2>&1 || {
    tail -40 "$WEB_DEPS/sdl2-configure.log" >&2
    exit 1
  }
  ninja -C "$WEB_DEPS/sdl2-build" -j "$STICKSTACK_JOBS" install >"$WEB_DEPS/sdl2-build.log" 2>&1 || {
    tail -40 "$WEB_DEPS/sdl2-build.log" >&2
    exit 1
  }
  echo "$sdl_src" >"$sdl_stamp"
else
  echo "SDL2 for WebAssembly: built already ($WEB_DEPS/sdl2)"
fi

phase "Configure (build-web/game/)"
emcmake cmake -S web -B "$WEB_GAME" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DSTICKSTACK_WEB_SDL2="$WEB_DEPS/sdl2" \
  -DSTICKSTACK_WEB_BULLET="$(web_source_tree bullet)" \
  -DSTICKSTACK_WEB_IMGUI="$(web_source_tree imgui)"

phase "Build the page (build-web/game/site/, $STICKSTACK_JOBS jobs)"
ninja -C "$WEB_GAME" -j "$STICKSTACK_JOBS"
ls -l "$WEB_SITE"

case "$mode" in
  build)
    echo "built in $((SECONDS - started)) s: $WEB_SITE/index.html"
    ;;
  serve)
    phase "Serve"
    exec node web/serve.mjs --root "$WEB_SITE" --port "$port"
    ;;
  test)
    phase "Configure and build the native game (build/)"
    configure build "${STICKSTACK_MAIN_OPTIONS[@]}"
    ninja -C build -j "$STICKSTACK_JOBS" stickstack
    phase "Browser test (headless Chromium)"
    node web/test/browser_test.mjs --site "$WEB_SITE" --native build/stickstack --content content \
      --work "$WEB_BUILD/test"
    ;;
esac
