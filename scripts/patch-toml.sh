#!/usr/bin/env bash
# Lays Debian's toml++ headers (libtomlplusplus-dev, header-only) into DEST/toml++ with the project's
# fixes applied (scripts/tomlplusplus-3.3.0.patch says what they mend), so that every build, the Windows
# cross build too, reads scenario files through the mended parser. DEST holds nothing else of the
# host's. The configure step runs it; a copy already made with the same patch is kept, so that a
# reconfigure does not rebuild what includes it.
#   patch-toml.sh DEST
set -euo pipefail
cd "$(dirname "$0")/.."

dest=${1:?usage: patch-toml.sh DEST}
fixes=$PWD/scripts/tomlplusplus-3.3.0.patch
if cmp -s "$fixes" "$dest/toml++/applied.patch"; then
  exit 0
fi
if [ ! -f /usr/include/toml++/toml.h ]; then
  echo "patch-toml: /usr/include/toml++ is missing (scripts/install-deps.sh installs libtomlplusplus-dev)" >&2
  exit 1
fi
rm -rf "$dest.new"
mkdir -p "$dest.new"
cp -r /usr/include/toml++ "$dest.new/"
if ! patch -s -p1 -d "$dest.new/toml++" <"$fixes"; then
  echo "patch-toml: $fixes does not apply to /usr/include/toml++ (toml++ 3.3.0 expected)" >&2
  exit 1
fi
cp "$fixes" "$dest.new/toml++/applied.patch"
rm -rf "$dest"
mv "$dest.new" "$dest"
echo "patch-toml: toml++ with the project's fixes in $dest"
