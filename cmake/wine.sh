#!/bin/sh
# Runs a Windows program under wine64, quietly: as the emulator of the
# Windows build's tests and as the launcher of the black-box tests run against
# that build. The first run makes the wine prefix, with what wine says
# meanwhile kept off the program's console. A wine server is kept running
# until half a minute after the last run, so that a run takes a tenth of a
# second instead of one or two.
export WINEPREFIX="${WINEPREFIX:-/tmp/wine-evaluate-$(id -u)}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    flock "$WINEPREFIX" sh -c \
        '[ -f "$WINEPREFIX/system.reg" ] || { "$1/wine64" wineboot -i && "$1/wineserver" -w; }' \
        sh "$wine" </dev/null >/dev/null 2>&1
fi
"$wine/wineserver" -p30 </dev/null >/dev/null 2>&1
exec "$wine/wine64" "$@"
