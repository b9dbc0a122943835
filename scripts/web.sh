#!/usr/bin/env bash
# scripts/web.sh: the game for a phone's browser, built for WebAssembly.
#
#   scripts/web.sh build         installs what is missing, builds the web
#                                libraries once (scripts/web-libs.sh), the
#                                program in build/wasm, and writes the page
#                                alone to build/web/
#   scripts/web.sh serve [PORT]  serves build/web/ on 127.0.0.1 (8080)
#   scripts/web.sh test          the browser tests (web/tests/), chromium
#                                as a phone; screenshots in build/web-test/
#   scripts/web.sh node ARGS...  the program under node, with the host's
#                                files: --headless, --replay, --data-dir...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree="$root/build/wasm"
page="$root/build/web"
npm_dir="$root/build/web-node"

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

install_missing() {
  local packages=(emscripten dpkg-dev tcl chromium fonts-dejavu-core cmake ninja-build pkg-config)
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

install_playwright() {
  # playwright-core only: it drives the system's chromium and downloads no
  # browser of its own. Kept in the build folder, never in the sources.
  if [[ ! -f "$npm_dir/node_modules/playwright-core/package.json" ]]; then
    mkdir -p "$npm_dir"
    cp "$root/web/tests/package.json" "$npm_dir/package.json"
    (cd "$npm_dir" && npm install --no-audit --no-fund --silent >&2)
  fi
}

build() {
  install_missing
  local started=$SECONDS prefix jobs
  prefix=$("$root/scripts/web-libs.sh")
  jobs=${INK_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
  (( jobs > 6 )) && jobs=6
  # Configured every time (a second or two): the program names the commit
  # it was configured at, and a replay checks that name.
  [[ "$(cat "$tree/.prefix" 2>/dev/null)" == "$prefix" ]] || rm -rf "$tree"
  emcmake cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DPKG_CONFIG_USE_CMAKE_PREFIX_PATH=ON >/dev/null
  echo "$prefix" > "$tree/.prefix"
  cmake --build "$tree" -j "$jobs" --target inkblade_page inkblade_node
  # The simulation's float settings hold here too, or replays would not
  # cross between this build and the native one (tests/engine/math).
  cmake -DCOMMANDS="$tree/compile_commands.json" -DSOURCE_DIR="$root" -P "$root/cmake/CheckFloatFlags.cmake" >&2
  # The page alone, since serve shows the whole folder.
  rm -rf "$page"
  mkdir -p "$page"
  cp "$root/web/index.html" "$page/"
  cp "$tree/page/inkblade.js" "$tree/page/inkblade.wasm" "$tree/page/inkblade.data" "$page/"
  install_playwright
  echo "web: page in $page ($(du -sh "$page" | cut -f1)), node program $tree/app/inkblade-node.js; $((SECONDS - started)) s" >&2
}

serve() {
  local port=${1:-8080}
  [[ -f "$page/index.html" ]] || { echo "no page yet: run scripts/web.sh build" >&2; exit 1; }
  echo "Inkblade: http://127.0.0.1:$port/"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port"
}

run_tests() {
  [[ -f "$page/index.html" ]] || { echo "no page yet: run scripts/web.sh build" >&2; exit 1; }
  install_playwright
  command -v chromium >/dev/null || { echo "chromium is missing (apt-get install chromium)" >&2; exit 1; }
  INK_WEB_NPM="$npm_dir" INK_WEB_PAGE="$page" INK_WEB_SHOTS="$root/build/web-test" \
    INK_WEB_NODE="$tree/app/inkblade-node.js" INK_ROOT="$root" \
    node --test --test-concurrency=1 "$root"/web/tests/*.test.mjs
}

run_node() {
  local program="$tree/app/inkblade-node.js"
  [[ -f "$program" ]] || { echo "no node program yet: run scripts/web.sh build" >&2; exit 1; }
  # emscripten 3.1.6's loader mistakes node 20's fetch for a browser's.
  exec node --no-experimental-fetch "$program" "$@"
}

case "${1:-}" in
  build) build ;;
  serve) shift; serve "$@" ;;
  test) run_tests ;;
  node) shift; run_node "$@" ;;
  *) sed -n '2,12p' "$0" >&2; exit 2 ;;
esac
