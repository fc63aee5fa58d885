#!/bin/sh
# Smoke run of the benchmark: a handful of frames per kind. It must finish,
# find every kind's picture in agreement with (a)'s (exit status 0) and write
# the CSV columns, one row a kind and configuration.
#   smoke.sh BENCH OUTDIR [BENCH OPTIONS...]
set -eu
bench=$1
out=$2
shift 2
rm -rf "$out"
mkdir -p "$out"
"$bench" --rounds 1 --frames 3 --out "$out" "$@" >"$out/stdout.txt" || { cat "$out/stdout.txt"; echo "smoke: the bench failed" >&2; exit 1; }
cat "$out/stdout.txt"
grep -q "^Pictures: all kinds agree" "$out/stdout.txt" || { echo "smoke: the pictures disagree" >&2; exit 1; }
! grep -q "skipped" "$out/stdout.txt" || { echo "smoke: a kind or a configuration was skipped" >&2; exit 1; }
header="grid,size,state,variant,name,frames,median_ms,p25_ms,p75_ms,min_ms,max_ms,fps,ratio_to_a,cpu_median_ms,picture_max_diff,picture_pixels_over_tolerance,heightfield_share"
[ "$(head -n 1 "$out/results.csv")" = "$header" ] || { echo "smoke: results.csv lacks its columns" >&2; exit 1; }
configs=$(echo "$*" | grep -o -- '--config' | wc -l)
[ "$configs" -gt 0 ] || configs=4
kinds=$(tail -n +2 "$out/kinds.csv" | grep -c ',')
rows=$(tail -n +2 "$out/results.csv" | grep -c ',')
[ "$rows" -eq $((configs * kinds)) ] || { echo "smoke: results.csv has $rows rows, not $((configs * kinds))" >&2; exit 1; }
# Each configuration's rows name the kinds as kinds.csv does, in its order.
[ "$(tail -n +2 "$out/results.csv" | cut -d, -f4,5 | head -n "$kinds")" = "$(tail -n +2 "$out/kinds.csv")" ] ||
    { echo "smoke: results.csv's kinds are not those of kinds.csv" >&2; exit 1; }
echo "smoke: ok"
