#!/bin/sh
# Runs PROGRAM on a private Xvfb display, saves a picture of its window as
# OUT.png and ends it. Further arguments go to ondalix-screenshot (--keys KEYS,
# --settle MS), which is looked for beside PROGRAM; those after -- go to PROGRAM.
#   picture.sh PROGRAM OUT.png [ARG...] [-- PROGRAM_ARG...]
set -eu
if [ "$#" -lt 2 ]; then
    echo "usage: picture.sh PROGRAM OUT.png [--keys KEYS] [--settle MS] [-- PROGRAM_ARG...]" >&2
    exit 2
fi
program=$1
out=$2
shift 2
# The screenshot's arguments, then the program's after --, each list kept whole.
shot_args=
program_args=
to_program=no
for arg in "$@"; do
    if [ "$to_program" = no ] && [ "$arg" = -- ]; then
        to_program=yes
        continue
    fi
    quoted="'$(printf '%s' "$arg" | sed "s/'/'\\\\''/g")'"
    if [ "$to_program" = yes ]; then program_args="$program_args $quoted"; else shot_args="$shot_args $quoted"; fi
done
screenshot=$(dirname "$program")/ondalix-screenshot
[ -x "$screenshot" ] || { echo "picture.sh: $screenshot not found (building it needs libx11-dev and libxtst-dev)" >&2; exit 1; }
eval "set -- $program_args"
# Placed at the screen's corner, so that all of the window is on the screen
# whatever place the program would choose.
exec "$(dirname "$0")/with-xvfb.sh" sh -c '
    program=$1 screenshot=$2 out=$3 shot_args=$4
    shift 4
    "$program" -geometry +0+0 "$@" &
    pid=$!
    eval "set -- $shot_args"
    status=0
    "$screenshot" --pid "$pid" "$@" "$out" || status=$?
    if ! kill "$pid" 2>/dev/null; then
        echo "Ondalix ended before its picture was taken (its report above says why)."
        status=1
    fi
    wait "$pid" 2>/dev/null || true
    exit "$status"' sh "$program" "$screenshot" "$out" "$shot_args" "$@"
