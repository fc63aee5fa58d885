#!/bin/sh
# Starts the demo on the user's display, or, with no display, on a private
# Xvfb display for a few seconds.
set -eu
program=$1
if [ -n "${DISPLAY:-}" ]; then
    exec "$program"
fi
echo "No display (DISPLAY is unset): running Ondalix on a private Xvfb display for a few seconds."
exec "$(dirname "$0")/with-xvfb.sh" sh -c '"$1" & pid=$!; sleep "${ONDALIX_RUN_SECONDS:-5}"; kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; exit 0' sh "$program"
