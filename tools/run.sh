#!/bin/sh
# Starts the demo on the user's display. With no display it runs the demo on a
# private Xvfb display for a few seconds (ONDALIX_RUN_SECONDS, default 5) and
# saves a picture of its window as ondalix.png in the current directory.
set -eu
program=$1
if [ -n "${DISPLAY:-}" ]; then
    exec "$program"
fi
seconds=${ONDALIX_RUN_SECONDS:-5}
case $seconds in
'' | *[!0-9]* | 0*)
    echo "ONDALIX_RUN_SECONDS must be a whole number of seconds from 1 up, not \"$seconds\"." >&2
    exit 1
    ;;
esac
out="$PWD/ondalix.png"
echo "No display (DISPLAY is unset): running Ondalix on a private Xvfb display for $seconds seconds."
sh "$(dirname "$0")/picture.sh" "$program" "$out" --settle "$((seconds * 1000))"
echo "Saved a picture of the window: $out"
