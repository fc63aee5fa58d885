#!/bin/sh
# make bench's runner on a screen too small for one of its windows: that
# configuration is skipped with a line, the run says it is incomplete and ends
# with status 1, its outputs are in its own folder, and the committed chart is
# left as it was.
#   small_screen.sh BENCH OUTDIR   (on a display smaller than 1920x1080)
set -eu
check=small_screen
. "$(dirname "$0")/check_folder.sh"
status=0
ONDALIX_BENCH_SWEEP="128:1:2:800x600,1920x1080" sh "$here/run.sh" "$bench" "$out/run" "$out/docs" >"$out/log.txt" 2>&1 || status=$?
cat "$out/log.txt"
[ "$status" -eq 1 ] || fail "the runner ended with status $status, not 1"
grep -q "too small for a 1920x1080 window; 1920x1080 default skipped" "$out/log.txt" || fail "no line for the skipped window"
grep -q "^Incomplete run" "$out/log.txt" || fail "the run did not say it was incomplete"
[ "$(cat "$out/docs/bench.png")" = "the committed chart" ] || fail "the committed chart was replaced"
[ ! -e "$out/docs/bench-floor.png" ] || fail "a chart was added beside the committed one"
[ -s "$out/run/bench.png" ] && [ -s "$out/run/results.csv" ] || fail "the run's chart and figures are not in its own folder"
echo "small_screen: ok"
