#!/bin/sh
# Runs the benchmark over the sizes of the field, one process and one
# interleaved run per size, on a private Xvfb display large enough for
# 1920 by 1080 when there is no display; gathers the figures and draws the
# charts into OUT. The charts in DOCS are replaced only by a complete run of
# the default sweep: every configuration of every size measured and every
# picture in agreement.
#   run.sh BENCH OUT DOCS
# ONDALIX_BENCH_SWEEP replaces the sweep: words N:ROUNDS:FRAMES:CONFIG[,CONFIG...];
# such a run keeps its charts in OUT.
# OUT/results.csv holds the sizes finished so far; its last column, run, says
# "incomplete" until every size of the sweep has been measured in full.
set -eu
if [ -z "${DISPLAY:-}" ]; then
    ONDALIX_XVFB_SCREEN=${ONDALIX_XVFB_SCREEN:-1920x1200x24} exec "$(dirname "$0")/../with-xvfb.sh" sh "$0" "$@"
fi
bench=$1
out=$2
docs=$3
here=$(dirname "$0")
default_sweep="64:30:8:800x600 128:30:8:800x600,800x600/rings,1920x1080,1920x1080/rings 256:30:8:800x600 512:20:6:800x600 1024:12:4:800x600,800x600/rings 2048:6:3:800x600"
sweep=${ONDALIX_BENCH_SWEEP:-$default_sweep}

rm -rf "$out"
mkdir -p "$out"
complete=yes
first=yes
finished=""
# Ctrl-C reaches the bench and this script alike: the figures of the sizes
# finished stay as they are, marked incomplete.
trap 'echo "Interrupted: an incomplete run; $out/results.csv holds only the sizes finished (${finished:-none}), marked incomplete; the charts in $docs are left as they were"; exit 130' INT TERM HUP

# Appends FILE's rows to OUT's file of the same name, with the run column when
# MARK is given; through a new file, so that an interruption leaves the old one whole.
merge() {
    rows=$1; into=$2; mark=$3
    if [ -n "$mark" ]; then
        { cat "$into"; tail -n +2 "$rows" | sed "s/\$/,$mark/"; } >"$into.new"
    else
        { cat "$into"; tail -n +2 "$rows"; } >"$into.new"
    fi
    mv "$into.new" "$into"
}

for run in $sweep; do
    n=${run%%:*}; rest=${run#*:}
    rounds=${rest%%:*}; rest=${rest#*:}
    frames=${rest%%:*}; configs=${rest#*:}
    dir="$out/grid-$n"
    mkdir -p "$dir"
    set -- --grid "$n" --rounds "$rounds" --frames "$frames" --out "$dir"
    for config in $(echo "$configs" | tr ',' ' '); do
        set -- "$@" --config "$config"
    done
    echo "== field $n by $n: $rounds rounds of $frames frames; $configs"
    status=0
    "$bench" "$@" >"$dir/stdout.txt" 2>&1 || status=$?
    cat "$dir/stdout.txt"
    [ "$status" -eq 0 ] || { complete=no; echo "run.sh: the bench at $n ended with status $status"; }
    [ ! -s "$dir/skipped.txt" ] || complete=no
    [ -s "$dir/results.csv" ] || { complete=no; continue; }
    if [ "$first" = yes ]; then
        echo "$(head -n 1 "$dir/results.csv"),run" >"$out/results.csv"
        head -n 1 "$dir/passes.csv" >"$out/passes.csv"
        head -n 1 "$dir/fields.csv" >"$out/fields.csv"
        cp "$dir/kinds.csv" "$out/kinds.csv"
        : >"$out/table.md"
        first=no
    fi
    merge "$dir/results.csv" "$out/results.csv" incomplete
    finished="${finished:+$finished, }$n"
    merge "$dir/passes.csv" "$out/passes.csv" ""
    merge "$dir/fields.csv" "$out/fields.csv" ""
    cat "$dir/table.md" >>"$out/table.md"
done
[ -s "$out/results.csv" ] || { echo "run.sh: no figures"; exit 1; }
if [ "$complete" = yes ]; then
    sed 's/,incomplete$/,complete/' "$out/results.csv" >"$out/results.csv.new"
    mv "$out/results.csv.new" "$out/results.csv"
fi

# The kinds as the bench names them: their keys in the charts' column order,
# their legends, and the kinds whose own part fields.csv holds, by column.
kinds=$(tail -n +2 "$out/kinds.csv" | cut -d, -f1 | tr '\n' ' ')
names=$(tail -n +2 "$out/kinds.csv" | awk -F, '{ printf "%s\047(%s) %s\047", (NR > 1 ? " " : ""), $1, $2 }')
fieldcols=$(head -n 1 "$out/fields.csv" | tr ',' '\n' | sed -n 's/_ms$//p' |
    while read -r key; do echo "$kinds" | tr ' ' '\n' | grep -n -x "$key" | cut -d: -f1; done | tr '\n' ' ')
# Chart data of the 800 by 600 default state: one row a size, the kinds' medians in columns.
awk -F, -v kinds="$kinds" 'NR > 1 && $2 == "800x600" && $3 == "default" { m[$1, $4] = $7; g[$1] = 1 }
    END { nk = split(kinds, k, " ");
          for (n in g) { line = n;
              for (i = 1; i <= nk; ++i) line = line " " ((n SUBSEP k[i]) in m ? m[n, k[i]] : "NaN");
              print line } }' "$out/results.csv" | sort -n >"$out/chart.dat"
awk -F, 'NR > 1 && $2 == "800x600" && $3 == "default" { print $1, $4, $5, $6, $7, $8, $9 }' \
    "$out/passes.csv" | sort -n >"$out/passes.dat"
awk -F, 'NR > 1 && $2 == "800x600" && $3 == "default" { line = $1; for (i = 4; i <= NF; ++i) line = line " " ($i == "" ? "NaN" : $i); print line }' \
    "$out/fields.csv" | sort -n >"$out/fields.dat"
gnuplot -e "dir='$out'; names=\"$names\"; fieldcols='$fieldcols'" "$here/chart.gp"

if [ "$complete" = no ]; then
    echo "Incomplete run (see the lines above): the charts in $docs are left as they were; this run's are in $out"
    exit 1
fi
if [ "$sweep" != "$default_sweep" ]; then
    echo "Wrote $out/results.csv; a sweep of its own (ONDALIX_BENCH_SWEEP): the charts in $docs are left as they were; this run's are in $out"
    exit 0
fi
cp "$out/bench.png" "$out/bench-floor.png" "$out/bench-passes.png" "$out/bench-fields.png" "$docs/"
echo "Wrote $out/results.csv and the charts in $docs"
