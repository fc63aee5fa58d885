#!/bin/sh
# Records the moving picture of the README: runs PROGRAM on a private Xvfb
# display, films its window with ondalix-screenshot --film (looked for beside
# PROGRAM) and packs the frames into an animated WebP, OUT.
#   movie.sh PROGRAM OUT.webp
set -eu
if [ "$#" -ne 2 ]; then
    echo "usage: movie.sh PROGRAM OUT.webp" >&2
    exit 2
fi
program=$1
out=$2
screenshot=$(dirname "$program")/ondalix-screenshot
[ -x "$screenshot" ] || { echo "movie.sh: $screenshot not found (building it needs libx11-dev and libxtst-dev)" >&2; exit 1; }
command -v img2webp >/dev/null 2>&1 || { echo "movie.sh: img2webp not found (apt-get install webp)" >&2; exit 1; }
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT INT TERM
"$(dirname "$0")/with-xvfb.sh" sh -c '
    program=$1 screenshot=$2 frames=$3
    "$program" -geometry +0+0 >/dev/null &
    pid=$!
    status=0
    "$screenshot" --pid "$pid" --film "$frames" || status=$?
    if ! kill "$pid" 2>/dev/null; then
        echo "Ondalix ended before its film was taken."
        status=1
    fi
    wait "$pid" 2>/dev/null || true
    exit "$status"' sh "$program" "$screenshot" "$frames"
# Lossy frames, a tenth of a second each as they were taken, looping for ever.
set -- "$frames"/frame-*.png
img2webp -loop 0 -lossy -q 75 -m 4 -d 100 "$@" -o "$out" >/dev/null 2>&1
echo "Saved $out ($# frames, $(($(wc -c <"$out") / 1024)) KiB)"
