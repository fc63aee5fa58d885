#!/bin/sh
# Lists the GL calls of one steady frame of the program, counted by name, from
# an apitrace of a few seconds on a private Xvfb display (install-deps.sh --profile).
#   trace-frame.sh PROGRAM [SECONDS]
set -eu
program=$1
seconds=${2:-3}
command -v apitrace >/dev/null 2>&1 || { echo "trace-frame.sh: apitrace not found (sh tools/install-deps.sh --profile)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT INT TERM
"$(dirname "$0")/../with-xvfb.sh" sh -c '
    apitrace trace -o "$1/frame.trace" "$2" >/dev/null 2>&1 &
    pid=$!
    sleep "$3"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true' sh "$dir" "$program" "$seconds"
# The trace of a killed process may end mid-call; the frames before it are whole.
apitrace dump --color=never "$dir/frame.trace" >"$dir/dump.txt" 2>/dev/null || true
# The frame between the tenth and the eleventh swap: start-up and the first
# frames' one-time work are long past.
awk '/glXSwapBuffers/ { n++; next } n == 10 && NF { sub(/^[0-9]+ /, ""); sub(/\(.*/, ""); print }' "$dir/dump.txt" |
    sort | uniq -c | sort -rn
