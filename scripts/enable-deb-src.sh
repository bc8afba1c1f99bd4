#!/usr/bin/env bash
# Adds Debian's source entries beside the binary ones, once: the codecs for the Windows and the fuzz
# builds are built from Debian's own source packages (apt-get source). Run as root.
set -euo pipefail
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > /etc/apt/sources.list.d/debian-src.sources
  apt-get -o DPkg::Lock::Timeout=600 update -qq
fi
