#!/bin/sh
# make bench's runner stopped by Ctrl-C while its second size runs: the
# interrupt reaches the whole process group as a terminal sends it. The
# figures hold the first size alone, well formed and marked incomplete; the
# last line says the run was cut short; the committed charts stay.
#   interrupt.sh BENCH OUTDIR
set -eu
check=interrupt
. "$(dirname "$0")/check_folder.sh"

# A process group of its own, as a terminal's foreground job, and Ctrl-C's
# signal not ignored, as a background job of this script would have it.
ONDALIX_BENCH_SWEEP="64:1:1:800x600 128:100000:8:800x600" setsid env --default-signal=INT \
    sh "$here/run.sh" "$bench" "$out/run" "$out/docs" >"$out/log.txt" 2>&1 &
runner=$!
waited=0
until grep -q "^== field 128" "$out/log.txt" 2>/dev/null && grep -q "^size " "$out/run/grid-128/stdout.txt" 2>/dev/null; do
    sleep 0.2
    waited=$((waited + 1))
    [ "$waited" -lt 600 ] || { kill -KILL "-$runner" 2>/dev/null || true; cat "$out/log.txt"; fail "the second size never started"; }
done
kill -INT "-$runner"
status=0
wait "$runner" || status=$?
cat "$out/log.txt"
[ "$status" -ne 0 ] || fail "the runner ended with status 0"
tail -n 1 "$out/log.txt" | grep -q "^Interrupted: an incomplete run" || fail "the last line does not say the run was cut short"
csv="$out/run/results.csv"
columns=$(head -n 1 "$csv" | awk -F, '{ print NF }')
[ "$(head -n 1 "$csv" | cut -d, -f"$columns")" = run ] || fail "results.csv has no run column"
awk -F, -v n="$columns" 'NR > 1 && NF != n { bad = 1 } END { exit bad }' "$csv" || fail "results.csv has rows of other lengths"
[ "$(tail -c 1 "$csv" | od -An -c | tr -d ' ')" = '\n' ] || fail "results.csv ends within a row"
[ "$(tail -n +2 "$csv" | cut -d, -f18 | sort | uniq -c | awk '{ printf "%s %s ", $1, $2 }')" = "7 opengl 7 vulkan " ] ||
    fail "results.csv does not hold the seven kinds of the first size on each API"
[ "$(tail -n +2 "$csv" | cut -d, -f1,"$columns" | sort -u)" = "64,incomplete" ] ||
    fail "results.csv holds other sizes, or rows not marked incomplete"
[ "$(cat "$out/docs/bench.png")" = "the committed chart" ] || fail "the committed chart was replaced"
echo "interrupt: ok"
