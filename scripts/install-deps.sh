#!/usr/bin/env bash
# Installs the Debian packages the native build and its tests need, when they are missing, and any
# further packages named as arguments (scripts/coverage.sh asks for gcovr). Idempotent; run as root.
set -euo pipefail

packages=(
  build-essential   # g++, make
  cmake             # >= 3.25
  pkg-config
  libgtest-dev      # GoogleTest
  libgmock-dev
  libbenchmark-dev  # Google Benchmark
  libogg-dev        # ostrel: the Ogg container under Vorbis
  libvorbis-dev     # ostrel: vorbisfile decoding; vorbisenc for the example tune and test fixtures
  libasound2-dev    # platform: the sound-card output of the software DirectSound (ALSA)
  libtomlplusplus-dev  # warloom-sandbox: reading scenario files (header-only, also used by the Windows build)
  patch             # scripts/patch-toml.sh: the project's fixes to that TOML parser, applied at configure time
  librsvg2-bin      # rsvg-convert: the PNG of a mission's SVG picture for README.md
  chromium chromium-driver python3-selenium  # the replay page tested in a headless browser, and its picture
  clang libclang-rt-14-dev          # the fuzz preset: clang 14 with libFuzzer and the sanitizer runtimes
  dpkg-dev autoconf automake libtool  # the fuzz preset builds libogg and libvorbis from Debian's sources
  "$@"                              # what the caller needs besides (scripts/coverage.sh: gcovr)
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

"$(dirname "$0")/enable-deb-src.sh"

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "install-deps: all packages present"
fi
