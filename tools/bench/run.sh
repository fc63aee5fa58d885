#!/bin/sh
# Runs the benchmark over the sizes of the field, one process and one
# interleaved run per size, on a private Xvfb display large enough for
# 1920 by 1080 when there is no display; gathers the figures and draws the
# charts into OUT. The charts in DOCS are replaced only by a complete run of
# the default sweep: every configuration of every size measured and every
# picture in agreement.
#   run.sh BENCH OUT DOCS
# Each size runs the OpenGL kinds, then the same kinds on the Vulkan renderer
# (--api vulkan), with the same options; their rows go into the same files,
# told apart by the api column, and into the same tables and charts.
# ONDALIX_BENCH_SWEEP replaces the sweep: words N:ROUNDS:FRAMES:CONFIG[,CONFIG...];
# such a run keeps its charts in OUT.
# OUT/results.csv holds the sizes finished so far; its last column, run, says
# "incomplete" until every size of the sweep has been measured in full.
set -eu
if [ -z "${DISPLAY:-}" ]; then
    # On the private display the GL is llvmpipe: Vulkan's kinds run on lavapipe
    # beside it, where no other driver is asked for.
    lavapipe=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json
    if [ -z "${VK_ICD_FILENAMES:-}${VK_DRIVER_FILES:-}" ] && [ -e "$lavapipe" ]; then
        VK_ICD_FILENAMES=$lavapipe
        export VK_ICD_FILENAMES
    fi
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
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$out/runtime"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi
complete=yes
first=yes
finished=""
# Ctrl-C reaches the bench and this script alike: the figures of the sizes
# finished stay as they are, marked incomplete.
trap 'echo "Interrupted: an incomplete run; $out/results.csv holds only the sizes finished (${finished:-none}), marked incomplete; the charts in $docs are left as they were"; exit 130' INT TERM HUP

# Appends ROWS' rows to INTO, each with the columns of SUFFIX (",opengl",
# ",vulkan,incomplete", or none); through a new file, so that an interruption
# leaves the old one whole.
merge() {
    rows=$1; into=$2; suffix=$3
    { cat "$into"; tail -n +2 "$rows" | sed "s/\$/$suffix/"; } >"$into.new"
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
    status=0
    "$bench" --api vulkan "$@" >"$dir/vulkan-stdout.txt" 2>&1 || status=$?
    cat "$dir/vulkan-stdout.txt"
    [ "$status" -eq 0 ] || { complete=no; echo "run.sh: the Vulkan bench at $n ended with status $status"; }
    [ ! -s "$dir/vulkan-skipped.txt" ] || complete=no
    [ -s "$dir/vulkan-results.csv" ] || { complete=no; continue; }
    if [ "$first" = yes ]; then
        echo "$(head -n 1 "$dir/results.csv"),api,run" >"$out/results.csv"
        head -n 1 "$dir/passes.csv" >"$out/passes.csv"
        echo "$(head -n 1 "$dir/fields.csv"),api" >"$out/fields.csv"
        head -n 1 "$dir/present.csv" >"$out/present.csv"
        cp "$dir/kinds.csv" "$out/kinds.csv"
        first=no
    fi
    merge "$dir/results.csv" "$out/results.csv" ",opengl,incomplete"
    merge "$dir/vulkan-results.csv" "$out/results.csv" ",vulkan,incomplete"
    finished="${finished:+$finished, }$n"
    merge "$dir/passes.csv" "$out/passes.csv" ""
    merge "$dir/fields.csv" "$out/fields.csv" ",opengl"
    merge "$dir/vulkan-fields.csv" "$out/fields.csv" ",vulkan"
    merge "$dir/present.csv" "$out/present.csv" ""
    merge "$dir/vulkan-present.csv" "$out/present.csv" ""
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
# Chart data of the 800 by 600 default state: one row a size, the kinds'
# medians in columns, OpenGL's kinds and then Vulkan's.
awk -F, -v kinds="$kinds" 'NR > 1 && $2 == "800x600" && $3 == "default" { m[$1, $18, $4] = $7; g[$1] = 1 }
    END { nk = split(kinds, k, " "); split("opengl vulkan", api, " ");
          for (n in g) { line = n;
              for (a = 1; a <= 2; ++a)
                  for (i = 1; i <= nk; ++i) line = line " " ((n SUBSEP api[a] SUBSEP k[i]) in m ? m[n, api[a], k[i]] : "NaN");
              print line } }' "$out/results.csv" | sort -n >"$out/chart.dat"
awk -F, 'NR > 1 && $2 == "800x600" && $3 == "default" { print $1, $4, $5, $6, $7, $8, $9 }' \
    "$out/passes.csv" | sort -n >"$out/passes.dat"
awk -F, 'NR > 1 && $2 == "800x600" && $3 == "default" { parts = ""; for (i = 4; i < NF; ++i) parts = parts " " ($i == "" ? "NaN" : $i); f[$1, $NF] = parts; g[$1] = 1 }
    END { for (n in g) print n f[n, "opengl"] f[n, "vulkan"] }' "$out/fields.csv" | sort -n >"$out/fields.dat"
# The tables: each kind's median on each API side by side, each over its API's
# floor (b); then the clear-and-present frame of each API.
awk -F, 'NR > 1 { key = $1 SUBSEP $2 SUBSEP $3 SUBSEP $4;
                  if (!(key in seen)) { seen[key] = 1; order[++rows] = key; name[key] = $5 }
                  med[key, $18] = $7; spread[key, $18] = sprintf("%.2f-%.2f", $8, $9);
                  if ($4 == "b") floor[$1, $2, $3, $18] = $7 }
    function cell(key, api) { return (key, api) in med ? sprintf("%.2f (%s)", med[key, api], spread[key, api]) : "-" }
    function over(key, api, parts, known) { split(key, parts, SUBSEP);
        known = ((key, api) in med) && ((parts[1], parts[2], parts[3], api) in floor);
        return known ? sprintf("%.2f", med[key, api] / floor[parts[1], parts[2], parts[3], api]) : "-" }
    END { print "| N | size | state | kind | OpenGL ms (p25-p75) | Vulkan ms (p25-p75) | Vulkan / OpenGL | OpenGL / its (b) | Vulkan / its (b) |";
          print "|---:|---|---|---|---:|---:|---:|---:|---:|";
          for (r = 1; r <= rows; ++r) { key = order[r]; split(key, p, SUBSEP);
              ratio = ((key, "opengl") in med && (key, "vulkan") in med) ? sprintf("%.2f", med[key, "vulkan"] / med[key, "opengl"]) : "-";
              printf "| %s | %s | %s | (%s) %s | %s | %s | %s | %s | %s |\n", p[1], p[2], p[3], p[4], name[key],
                  cell(key, "opengl"), cell(key, "vulkan"), ratio, over(key, "opengl"), over(key, "vulkan") } }' \
    "$out/results.csv" >"$out/table.md"
awk -F, 'NR > 1 { key = $1 SUBSEP $2 SUBSEP $3; if (!(key in seen)) { seen[key] = 1; order[++rows] = key }
                  med[key, $4] = $6; spread[key, $4] = sprintf("%.2f-%.2f", $7, $8) }
    function cell(key, api) { return (key, api) in med ? sprintf("%.2f (%s)", med[key, api], spread[key, api]) : "-" }
    END { print "\n| N | size | state | clear and present, OpenGL ms (p25-p75) | Vulkan ms (p25-p75) | Vulkan - OpenGL ms |";
          print "|---:|---|---|---:|---:|---:|";
          for (r = 1; r <= rows; ++r) { key = order[r]; split(key, p, SUBSEP);
              d = ((key, "opengl") in med && (key, "vulkan") in med) ? sprintf("%.2f", med[key, "vulkan"] - med[key, "opengl"]) : "-";
              printf "| %s | %s | %s | %s | %s | %s |\n", p[1], p[2], p[3], cell(key, "opengl"), cell(key, "vulkan"), d } }' \
    "$out/present.csv" >>"$out/table.md"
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
