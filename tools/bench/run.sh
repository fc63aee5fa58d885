#!/bin/sh
# Runs the benchmark, on a private Xvfb display large enough for 1920 by 1080
# when there is no display, and draws its chart with gnuplot.
#   run.sh BENCH CHART.png [BENCH OPTIONS...]
set -eu
bench=$1
chart=$2
shift 2
here=$(dirname "$0")
out=$(dirname "$bench")/bench
status=0
if [ -n "${DISPLAY:-}" ]; then
    "$bench" --out "$out" "$@" || status=$?
else
    ONDALIX_XVFB_SCREEN=${ONDALIX_XVFB_SCREEN:-1920x1200x24} "$here/../with-xvfb.sh" "$bench" --out "$out" "$@" || status=$?
fi
[ -s "$out/chart.dat" ] || exit "$status"
gnuplot -e "data='$out/chart.dat'; output='$chart'" "$here/chart.gp"
echo "Wrote $out/results.csv and $chart"
exit "$status"
