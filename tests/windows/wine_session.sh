#!/usr/bin/env bash
# One Wine session for a whole test run, in the prefix that WINEPREFIX names:
#   wine_session.sh start          make the prefix if it is not there, start a private X display and
#                                  one persistent wineserver under it
#   wine_session.sh run PROGRAM... run a Windows program in the session (the tests' emulator)
#   wine_session.sh stop           stop the prefix's wineserver and the display
# Starting a wineserver costs seconds where 32-bit programs run under emulation, and Debian's wrapper
# stops it after every program; a persistent one is started once and stopped by its prefix at the
# end. It is started under the session's display, since the display that a prefix's server first
# saw is the one every later window of the prefix goes to.
set -euo pipefail

: "${WINEPREFIX:?wine_session: WINEPREFIX names the test prefix}"
export WINEPREFIX WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
state="$WINEPREFIX.session"
log="$WINEPREFIX.log"
# The 32-bit server: Debian's wineserver script pins a zero persistence on whatever it runs.
wineserver_bin=/usr/lib/wine/wineserver32
[ -x /usr/lib/wine/wineserver64 ] && wineserver_bin=/usr/lib/wine/wineserver64

# Boots the prefix, making it when it is new, under the session's own server: the services that
# wineboot starts then run for the whole session, detached from every test's output. A test that
# started them itself would hand them its output pipes, and its runner would wait for them.
boot_prefix() {
  # Plain wineboot: the full install (-i) starts several sets of services for nothing.
  # The persistent server keeps the registry in memory and writes system.reg only later (at the latest
  # when the session stops), so a made prefix shows by its system folder.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot </dev/null >>"$log" 2>&1 || true
  [ -d "$WINEPREFIX/drive_c/windows/system32" ] ||
    { echo "wine_session: wineboot made no prefix in $WINEPREFIX (see $log)" >&2; exit 1; }
}

start_display() {
  local display=99
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  setsid Xvfb ":$display" -ac -nolisten tcp -screen 0 1024x768x24 </dev/null >/dev/null 2>&1 &
  local xvfb=$!
  for _ in $(seq 100); do
    [ -S "/tmp/.X11-unix/X$display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "wine_session: Xvfb :$display did not start" >&2; exit 1; }
    sleep 0.1
  done
  [ -S "/tmp/.X11-unix/X$display" ] || { echo "wine_session: no socket for :$display" >&2; exit 1; }
  printf 'DISPLAY=:%s\nXVFB_PID=%s\n' "$display" "$xvfb" > "$state"
}

start() {
  stop
  [ -e "$WINEPREFIX/system.reg" ] || rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  start_display
  # shellcheck disable=SC1090
  . "$state"
  export DISPLAY
  # Whatever the session starts keeps no pipe of the caller's open: a test runner waits for those.
  "$wineserver_bin" -p </dev/null >>"$log" 2>&1
  boot_prefix
  echo "wine_session: prefix $WINEPREFIX, display $DISPLAY, persistent $(basename "$wineserver_bin")"
}

stop() {
  wineserver -k 2>/dev/null || true
  timeout 60 wineserver -w 2>/dev/null || true
  if [ -e "$state" ]; then
    # shellcheck disable=SC1090
    . "$state"
    kill "$XVFB_PID" 2>/dev/null || true
    rm -f "$state"
  fi
}

run() {
  [ -e "$state" ] || { echo "wine_session: no session for $WINEPREFIX (wine_session.sh start)" >&2; exit 1; }
  # shellcheck disable=SC1090
  . "$state"
  export DISPLAY
  exec wine "$@"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  run) shift; run "$@" ;;
  *) echo "usage: wine_session.sh start | run PROGRAM [ARGUMENT...] | stop" >&2; exit 2 ;;
esac
