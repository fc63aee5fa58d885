#!/bin/sh
# The wine prefix of a test run, in DIR (inside the build folder, never the home
# folder): made once (wineboot, some seconds and about 700 MB) with Managed = N,
# or windows that no window manager handles wait 2 s on closing. With --end,
# only ends its wineserver.
#   wine-prefix.sh [--end] DIR
set -eu
end=0
if [ "${1:-}" = "--end" ]; then
    end=1
    shift
fi
WINEPREFIX=$(realpath -m "${1:?usage: wine-prefix.sh [--end] DIR}")
export WINEPREFIX WINEDEBUG=-all
if [ "$end" = 0 ] && [ ! -f "$WINEPREFIX/ondalix-ready" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # No display, no offer to install Mono or Gecko, and no menu entries or file
    # types for the desktop in the home folder.
    env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" wineboot -i >/dev/null 2>&1
    env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    touch "$WINEPREFIX/ondalix-ready"
fi
# A wineserver started without a display cannot make windows later.
wineserver -k >/dev/null 2>&1 || true
wineserver -w
