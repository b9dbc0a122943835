#!/usr/bin/env bash
# scripts/web-libs.sh
#
# Builds the libraries of the WebAssembly build from Debian's own source
# packages (scripts/debian-source.sh) with Debian's emscripten, once per
# machine, and prints the prefix they are installed in.
#
# The prefix is keyed by what went into it: emscripten's version, each
# source package's version and this script itself. A prefix that is
# complete is reused as it is; a change to any of those builds a new one.
# It lives in $INK_WEB_CACHE, else $XDG_CACHE_HOME/inkblade/web, else
# ~/.cache/inkblade/web: prefix/<key>/ for the libraries, src/ for the
# unpacked sources, and the downloads beside them in ../debian-source/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${INK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/inkblade/web}
jobs=${INK_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
(( jobs > 6 )) && jobs=6

packages=(libsdl2 box2d zlib libpng1.6 freetype libogg libvorbis libsdl2-ttf libsdl2-image sqlite3 nlohmann-json3 cli11)

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
command -v emcc >/dev/null || { echo "$0: emcc is missing (apt-get install emscripten)" >&2; exit 1; }

declare -A version
key_text="$(emcc --version | head -n 1)"$'\n'"$(sha256sum "$0" | cut -c1-64)"
for p in "${packages[@]}"; do
  version[$p]=$("$here/debian-source.sh" --version "$p")
  key_text+=$'\n'"$p ${version[$p]}"
done
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
prefix="$cache/prefix/$key"
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache/src" "$cache/prefix"
exec 8>"$cache/.lock"
flock 8
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi
rm -rf "$prefix" "$cache/build/$key"
mkdir -p "$prefix" "$cache/build/$key"
printf '%s\n' "$key_text" > "$prefix/.key"
logs="$cache/build/$key/logs"
mkdir -p "$logs"

src() {  # src PACKAGE: the unpacked tree of PACKAGE at the version keyed above
  local dir="$cache/src/$1"
  "$here/debian-source.sh" "$1=${version[$1]}" "$dir" >/dev/null
  echo "$dir"
}

cmake_lib() {  # cmake_lib PACKAGE [CMAKE ARGS...]
  local p=$1; shift
  local s b
  s=$(src "$p")
  b="$cache/build/$key/$p"
  emcmake cmake -S "$s" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@"
  cmake --build "$b" -j "$jobs"
  cmake --install "$b"
}

build() {  # build PACKAGE: one library, its output kept in a log
  local p=$1 started=$SECONDS
  if ! "build_$p" > "$logs/$p.log" 2>&1; then
    echo "web libraries: $p failed; the end of $logs/$p.log:" >&2
    tail -n 30 "$logs/$p.log" >&2
    return 1
  fi
  echo "web libraries: $p ${version[$p]} ($((SECONDS - started)) s)" >&2
}

build_libsdl2() {
  cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_box2d() {
  cmake_lib box2d -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF
}
build_zlib() {
  # Debian's tarball lacks a file zlib's CMake wants; its configure is fine.
  local s
  s=$(src zlib)
  rm -rf "$cache/build/$key/zlib"
  cp -a "$s" "$cache/build/$key/zlib"
  (cd "$cache/build/$key/zlib" && emconfigure ./configure --static --prefix="$prefix" \
    && emmake make -j "$jobs" libz.a && emmake make install)
}
build_libpng1.6() {
  cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DZLIB_ROOT="$prefix"
}
build_freetype() {
  # Its own copy of zlib's inflate would clash with the real one at link time.
  cmake_lib freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON
}
build_libogg() {
  # check_type_size finds nothing under emcc; wasm32's sizes are these.
  cmake_lib libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF \
    -DINT16_SIZE=2 -DUINT16_SIZE=2 -DU_INT16_SIZE=2 -DSHORT_SIZE=2 \
    -DINT32_SIZE=4 -DUINT32_SIZE=4 -DU_INT32_SIZE=4 -DINT_SIZE=4 -DLONG_SIZE=4 \
    -DINT64_SIZE=8 -DUINT64_SIZE=8 -DU_INT64_SIZE=8 -DLONG_LONG_SIZE=8
}
build_libvorbis() {
  cmake_lib libvorbis -DOGG_ROOT="$prefix"
}
build_libsdl2-ttf() {
  cmake_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}
build_libsdl2-image() {
  cmake_lib libsdl2-image -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF
}
build_sqlite3() {
  # The amalgamation is made by the native tools (it needs tclsh), then
  # compiled once for the web.
  local s b
  s=$(src sqlite3)
  b="$cache/build/$key/sqlite3"
  mkdir -p "$b"
  (cd "$b" && "$s/configure" --disable-tcl >/dev/null && make sqlite3.c)
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  mkdir -p "$prefix/include"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
}
build_nlohmann-json3() {
  cmake_lib nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON
}
build_cli11() {
  cmake_lib cli11 -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF -DCLI11_PRECOMPILED=OFF
}

mkdir -p "$prefix/lib" "$prefix/include"
started=$SECONDS
# SDL's configure is long and runs one check at a time: the small libraries
# build beside it, the two that need both come last.
build libsdl2 &
sdl=$!
status=0
for p in zlib libpng1.6 freetype libogg libvorbis box2d sqlite3 nlohmann-json3 cli11; do
  build "$p" || { status=1; break; }
done
wait "$sdl" || status=1
(( status == 0 )) || exit 1
build libsdl2-ttf
build libsdl2-image
touch "$prefix/.complete"
echo "web libraries: built in $((SECONDS - started)) s into $prefix" >&2
echo "$prefix"
