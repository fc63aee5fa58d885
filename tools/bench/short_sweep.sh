#!/bin/sh
# make bench's runner with a sweep of its own: measured in full, it writes its
# figures and charts into its own folder, marks its figures complete and leaves
# the committed charts as they were.
#   short_sweep.sh BENCH OUTDIR
set -eu
check=short_sweep
. "$(dirname "$0")/check_folder.sh"
status=0
ONDALIX_BENCH_SWEEP="64:1:1:800x600" sh "$here/run.sh" "$bench" "$out/run" "$out/docs" >"$out/log.txt" 2>&1 || status=$?
cat "$out/log.txt"
[ "$status" -eq 0 ] || fail "the runner ended with status $status, not 0"
[ "$(cat "$out/docs/bench.png")" = "the committed chart" ] || fail "the committed chart was replaced"
for chart in bench-floor bench-passes bench-fields; do
    [ ! -e "$out/docs/$chart.png" ] || fail "$chart.png was added beside the committed chart"
    [ -s "$out/run/$chart.png" ] || fail "the run's $chart.png is not in its own folder"
done
tail -n 1 "$out/log.txt" | grep -q "the charts in $out/docs are left as they were" || fail "the last line does not say the charts were kept"
[ "$(tail -n +2 "$out/run/results.csv" | cut -d, -f1,19 | sort -u)" = "64,complete" ] || fail "results.csv's rows are not those of a complete run at 64"
# Both APIs' kinds side by side: every kind's row on each, its clear-and-present frame, and the table.
for api in opengl vulkan; do
    [ "$(tail -n +2 "$out/run/results.csv" | cut -d, -f18 | grep -c -x "$api")" -eq "$(tail -n +2 "$out/run/kinds.csv" | wc -l)" ] ||
        fail "results.csv lacks a kind on $api"
    grep -q "^64,800x600,default,$api," "$out/run/present.csv" || fail "present.csv has no clear-and-present row for $api"
done
grep -q "^| 64 | 800x600 | default | (f) transform feedback | [0-9.]* ([0-9.-]*) | [0-9.]* ([0-9.-]*) | [0-9.]* |" "$out/run/table.md" ||
    fail "the table has no figures of both APIs for (f)"
echo "short_sweep: ok"
