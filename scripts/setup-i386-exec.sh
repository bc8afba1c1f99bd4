#!/usr/bin/env bash
# Makes sure this machine can execute 32-bit x86 programs, which 32-bit Wine is. Some machines do so
# natively; others refuse them (the kernel has the support, the virtual machine under it does not
# allow it). On those, qemu-user from the backports suite (the plain suite's qemu is too old to carry
# Wine) is registered with binfmt_misc for 32-bit ELF programs, after which wine, wineboot and
# wineserver work unchanged, only slower.
#
# WARLOOM_I386_VIA_QEMU=1 takes the qemu way even on a machine that executes 32-bit programs, to
# exercise it there. Idempotent; run as root. Says in one line which way the Windows tests will run.
set -euo pipefail

binfmt=/proc/sys/fs/binfmt_misc
entry=$binfmt/qemu-i386
qemu=/usr/bin/qemu-i386
# Any 32-bit program will do; the i386 dynamic loader comes with 32-bit Wine's C library.
probe() { /lib/ld-linux.so.2 --version >/dev/null 2>&1; }

# Whether the kernel runs 32-bit programs itself: our binfmt entry, when present, is set aside while
# the probe runs, since binfmt_misc is asked before the kernel's own loaders.
executes_natively() {
  if [ -e "$entry" ]; then
    echo 0 > "$entry"
    local status=0
    probe || status=$?
    echo 1 > "$entry"
    return "$status"
  fi
  probe
}

# The backports suite, from the archive that the machine's Debian entries already use.
add_backports() {
  local list=/etc/apt/sources.list.d/backports.sources
  [ -e "$list" ] && return 0
  local codename uri
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  uri=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' | grep -v security | head -n 1)
  [ -n "$uri" ] || uri=$(awk '$1 == "deb" && $3 !~ /security/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null)
  [ -n "$uri" ] || { echo "setup-i386-exec: no Debian archive among the apt sources" >&2; exit 1; }
  printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: %s\n' \
    "$uri" "$codename" /usr/share/keyrings/debian-archive-keyring.gpg > "$list"
  apt-get -o DPkg::Lock::Timeout=600 update -qq
}

install_qemu() {
  if [ -x "$qemu" ] && "$qemu" --version | grep -Eq 'version ([89]|[1-9][0-9])\.'; then
    return 0
  fi
  add_backports
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    -t "$codename-backports" qemu-user
}

# The i386 ELF header (class 32-bit, little-endian, executable or shared object, machine 3), with the
# flag F so that the interpreter is opened now and found from any mount namespace.
register_qemu() {
  if ! mountpoint -q "$binfmt"; then
    mount -t binfmt_misc binfmt_misc "$binfmt" || {
      echo "setup-i386-exec: binfmt_misc cannot be mounted here; 32-bit programs cannot run" >&2
      exit 1
    }
  fi
  [ -e "$entry" ] && echo -1 > "$entry"
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":qemu-i386:M::$magic:$mask:$qemu:F" > "$binfmt/register"
}

if [ "${WARLOOM_I386_VIA_QEMU:-0}" != 1 ] && executes_natively; then
  # A registration left by a forced run would keep the emulator in the way.
  [ -e "$entry" ] && echo -1 > "$entry"
  echo "setup-i386-exec: this machine executes 32-bit programs: the Windows tests run under Wine directly"
  exit 0
fi

install_qemu
if [ ! -e "$entry" ] || ! grep -qx "interpreter $qemu" "$entry" || ! grep -qx enabled "$entry"; then
  register_qemu
fi
probe || { echo "setup-i386-exec: 32-bit programs still do not run through $qemu" >&2; exit 1; }
echo "setup-i386-exec: 32-bit programs run through qemu-user ($("$qemu" --version | head -n 1)):" \
     "the Windows tests run under Wine on qemu-i386, several times slower"
