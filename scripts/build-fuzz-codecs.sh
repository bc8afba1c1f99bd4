#!/usr/bin/env bash
# Builds libogg and libvorbis (with vorbisfile and vorbisenc) from Debian's source packages as shared
# libraries with clang, coverage and the address sanitizer, so that the fuzzers see into the decoder.
# The fuzz preset's configure step runs it; a prefix already built is reused.
#   build-fuzz-codecs.sh [PREFIX]   (default: build/fuzz/codecs)
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=$(realpath -m "${1:-build/fuzz/codecs}")
if [ -f "$prefix/lib/libvorbisfile.so" ] && [ -f "$prefix/lib/libogg.so" ]; then
  echo "build-fuzz-codecs: $prefix is built"
  exit 0
fi

sources="$prefix/src"
mkdir -p "$sources"
for package in libogg libvorbis; do
  (cd "$sources" && compgen -G "$package-*/" >/dev/null || apt-get source -qq "$package") >/dev/null
done

flags="-O1 -g -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"
build() {
  local dir=${1%/}; shift
  (cd "$dir" &&
    { [ -x configure ] || autoreconf -fi >/dev/null; } &&
    CC=clang CFLAGS="$flags" LDFLAGS="-L$prefix/lib" CPPFLAGS="-I$prefix/include" \
      PKG_CONFIG_PATH="$prefix/lib/pkgconfig" \
      ./configure -q --prefix="$prefix" --enable-shared --disable-static "$@" &&
    make -s -j2 && make -s install) >"$dir.log" 2>&1 || { echo "build-fuzz-codecs: $dir failed, see $dir.log"; exit 1; }
}
build "$(ls -d "$sources"/libogg-*/ | head -n1)"
build "$(ls -d "$sources"/libvorbis-*/ | head -n1)" --disable-docs --disable-examples
echo "build-fuzz-codecs: built into $prefix"
