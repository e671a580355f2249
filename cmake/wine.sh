#!/bin/sh
# wine.sh -- runs a Windows program under wine64, quietly: the emulator of the
# Windows build's tests and the launcher of its black-box tests.
#
# The first run makes the wine prefix. Keeps a wine server running until half
# a minute after the last run, so that a run takes a tenth of a second
# instead of one or two. Whoever starts the server also starts wine's own
# services, which keep the standard streams they inherit open as long as they
# run: that is done here, away from the program's, so that a test's output
# ends when its program does. Concurrent runs take turns at this.
export WINEPREFIX="${WINEPREFIX:-/tmp/wine-evaluate-$(id -u)}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine
mkdir -p "$WINEPREFIX"
flock --close "$WINEPREFIX" sh -c '
    [ -f "$WINEPREFIX/system.reg" ] || { "$1/wine64" wineboot --init && "$1/wineserver" -w; }
    ! "$1/wineserver" -p30 || "$1/wine64" cmd /c exit' sh "$wine" </dev/null >/dev/null 2>&1
exec "$wine/wine64" "$@"
