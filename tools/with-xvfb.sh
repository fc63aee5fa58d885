#!/bin/sh
# Runs a command on a private Xvfb display of its own, never the user's.
# The screen size can be set with ONDALIX_XVFB_SCREEN (default 1280x1024x24).
set -eu

if [ "$#" -eq 0 ]; then
    echo "usage: with-xvfb.sh COMMAND [ARG...]" >&2
    exit 2
fi
command -v Xvfb >/dev/null 2>&1 || { echo "with-xvfb.sh: Xvfb not found (apt-get install xvfb)" >&2; exit 1; }

fifo_dir=$(mktemp -d)
xvfb_pid=
trap '[ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true; rm -rf "$fifo_dir"' EXIT INT TERM
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 "${ONDALIX_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
    3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display_number <"$fifo_dir/display" || { echo "with-xvfb.sh: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$display_number"
export DISPLAY
unset WAYLAND_DISPLAY

status=0
"$@" || status=$?
exit "$status"
