#!/usr/bin/env bash
# Builds the browser build's libraries with emcc from Debian's own source packages, once, into a cache
# folder outside the checkout: BULWARK_WEB_CACHE, default ${XDG_CACHE_HOME:-~/.cache}/bulwark-web.
# Each library is rebuilt only when its stamp is missing. Emscripten's ports are not used: they download
# from outside Debian.
set -euo pipefail

CACHE=${BULWARK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/bulwark-web}
PREFIX=$CACHE/prefix
SRC=$CACHE/src
WORK=$CACHE/build
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$PREFIX"/{lib,include,lib/pkgconfig} "$SRC" "$WORK" "$CACHE/stamps"

# A private apt list with the deb-src lines, so the machine's own sources stay as they are.
APT_DIR=$CACHE/apt
APT=(-o "Dir::Etc::SourceList=$APT_DIR/sources.list" -o Dir::Etc::SourceParts=/nonexistent
     -o "Dir::State::Lists=$APT_DIR/lists" -o "Dir::Cache=$APT_DIR/cache" -o APT::Sandbox::User=root)
fetch_lists() {
  [ -f "$APT_DIR/lists.stamp" ] && return
  mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  cat >"$APT_DIR/sources.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
LIST
  apt-get "${APT[@]}" update -qq
  touch "$APT_DIR/lists.stamp"
}

# unpack PACKAGE: the patched Debian source tree of PACKAGE, printed as a folder name
unpack() {
  local pkg=$1 dsc dir
  dsc=$(ls "$SRC"/"${pkg}"_*.dsc 2>/dev/null | head -n1 || true)
  if [ -z "$dsc" ]; then
    fetch_lists
    (cd "$SRC" && apt-get "${APT[@]}" source --download-only -qq "$pkg" >&2)
    dsc=$(ls "$SRC"/"${pkg}"_*.dsc | head -n1)
  fi
  dir=$WORK/$pkg
  rm -rf "$dir"
  dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  echo "$dir"
}

done_already() { [ -f "$CACHE/stamps/$1" ]; }
mark_done() { touch "$CACHE/stamps/$1"; echo "web-deps: $1 built" >&2; }

# Debian's emscripten finds its node modules (acorn) there; the machine's node may be another build.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
export EM_PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig
CFLAGS_WEB="-O2"
cmake_lib() { # cmake_lib SRCDIR [CMAKE ARGS...]
  local dir=$1; shift
  emcmake cmake -S "$dir" -B "$dir/_web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$CFLAGS_WEB" -DCMAKE_CXX_FLAGS="$CFLAGS_WEB" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=node;--no-experimental-fetch" "$@" >/dev/null
  cmake --build "$dir/_web" -j "$JOBS" >/dev/null
  cmake --install "$dir/_web" >/dev/null
}

pc_file() { # pc_file NAME VERSION LIBS: a pkg-config file for a library built by hand
  cat >"$PREFIX/lib/pkgconfig/$1.pc" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $1
Description: $1 built for the browser
Version: $2
Libs: -L\${libdir} $3
Cflags: -I\${includedir}
PC
}

build_zlib() {
  local d; d=$(unpack zlib)
  (cd "$d" && emconfigure ./configure --static --prefix="$PREFIX" >/dev/null && emmake make -j"$JOBS" libz.a >/dev/null &&
   make install >/dev/null)
}
build_png() {
  cmake_lib "$(unpack libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF -DZLIB_ROOT="$PREFIX"
}
build_jpeg() { cmake_lib "$(unpack libjpeg-turbo)" -DENABLE_SHARED=OFF -DWITH_SIMD=0 -DWITH_TURBOJPEG=OFF; }
build_ogg() { cmake_lib "$(unpack libogg)" -DINSTALL_DOCS=OFF; }
build_vorbis() { cmake_lib "$(unpack libvorbis)"; }
build_freetype() {
  cmake_lib "$(unpack freetype)" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
}
build_sdl2() { cmake_lib "$(unpack libsdl2)" -DSDL_TEST=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF; }
build_sdl2_image() {
  cmake_lib "$(unpack libsdl2-image)" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}
# The game shapes no complex scripts, so the font library goes without harfbuzz (about 1 MB less to download).
build_sdl2_ttf() {
  cmake_lib "$(unpack libsdl2-ttf)" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF
}
build_sdl2_mixer() {
  cmake_lib "$(unpack libsdl2-mixer)" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=VORBISFILE \
    -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_WAVE=ON
}
build_pugixml() { cmake_lib "$(unpack pugixml)" -DPUGIXML_BUILD_TESTS=OFF; }
# libplist's C part only (the game uses the C API); compiled directly, so no autotools are needed.
build_plist() {
  local d; d=$(unpack libplist)
  mkdir -p "$d/_web"
  local f objs=()
  for f in "$d"/libcnary/*.c "$d"/src/*.c; do
    emcc -O2 -D__LITTLE_ENDIAN__=1 -DHAVE_TM_TM_GMTOFF=1 -DHAVE_TM_TM_ZONE=1 -DHAVE_MEMMEM=1 -DHAVE_LOCALTIME_R=1 \
      -DHAVE_GMTIME_R=1 -I"$d/include" -I"$d/libcnary/include" -I"$d/src" -c "$f" -o "$d/_web/$(basename "$f" .c).o"
    objs+=("$d/_web/$(basename "$f" .c).o")
  done
  rm -f "$PREFIX/lib/libplist-2.0.a"
  emar rcs "$PREFIX/lib/libplist-2.0.a" "${objs[@]}"
  mkdir -p "$PREFIX/include/plist"
  cp "$d/include/plist/plist.h" "$PREFIX/include/plist/"
  pc_file libplist-2.0 2.2.0 -lplist-2.0
}
# SQLite's amalgamation is made from Debian's source tree (needs tclsh and the host compiler), then
# compiled single-threaded: the browser build has one thread.
build_sqlite() {
  local d; d=$(unpack sqlite3)
  mkdir -p "$d/_amal"
  (cd "$d/_amal" && ../configure --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$d/_amal/sqlite3.c" -o "$d/_amal/sqlite3.o"
  rm -f "$PREFIX/lib/libsqlite3.a"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$d/_amal/sqlite3.o"
  cp "$d/_amal/sqlite3.h" "$PREFIX/include/"
  pc_file sqlite3 3.40.1 -lsqlite3
}
build_crypto() {
  local d; d=$(unpack openssl)
  (cd "$d" && ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine no-tests no-sock no-ui-console \
     no-afalgeng --prefix="$PREFIX" --libdir=lib CC=emcc AR=emar RANLIB=emranlib >/dev/null &&
   make -j"$JOBS" build_generated libcrypto.a >/dev/null)
  cp "$d/libcrypto.a" "$PREFIX/lib/"
  mkdir -p "$PREFIX/include/openssl"
  cp "$d"/include/openssl/*.h "$PREFIX/include/openssl/"
  pc_file libcrypto 3.0 -lcrypto
}

# Header-only libraries come from the machine's own packages (rapidjson-dev, libcli11-dev).
build_headers() {
  cp -r /usr/include/rapidjson "$PREFIX/include/"
  cp -r /usr/include/CLI "$PREFIX/include/"
}

for lib in headers zlib png jpeg ogg vorbis freetype sdl2 sdl2_image sdl2_ttf sdl2_mixer pugixml plist sqlite crypto; do
  done_already "$lib" && continue
  echo "web-deps: building $lib" >&2
  "build_$lib"
  mark_done "$lib"
done
echo "web-deps: ready in $PREFIX" >&2
