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
# The picture waits for seconds * 1000 ms, which ondalix-screenshot takes as an
# int: past 2147483 seconds the shell's product would wrap or the wait would.
too_long=2147483
case $seconds in
'' | *[!0-9]* | 0*) bad=yes ;;
*) if [ "${#seconds}" -gt "${#too_long}" ] || [ "$seconds" -gt "$too_long" ]; then bad=yes; else bad=no; fi ;;
esac
if [ "$bad" = yes ]; then
    echo "ONDALIX_RUN_SECONDS must be a whole number of seconds from 1 to $too_long, not \"$seconds\"." >&2
    exit 1
fi
out="$PWD/ondalix.png"
echo "No display (DISPLAY is unset): running Ondalix on a private Xvfb display for $seconds seconds."
sh "$(dirname "$0")/picture.sh" "$program" "$out" --settle "$((seconds * 1000))"
echo "Saved a picture of the window: $out"
