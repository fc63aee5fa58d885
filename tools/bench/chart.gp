# Charts of the benchmark's sweep over the size of the field (800 by 600, default state).
# gnuplot -e "dir='build-bench/bench'; names=\"'(a) ...' '(b) ...'\"; fieldcols='1 3'" chart.gp
#   names:      each kind's legend, in the order of kinds.csv (run.sh reads them from it)
#   fieldcols:  the kinds, by their place in names, whose own part fields.dat holds
#   chart.dat:  N, then the median ms of each kind, (a) first and (b) the floor, on
#               OpenGL, then the same on Vulkan
#   passes.dat: N, (a)'s median frame ms, then the median ms of its passes and its swap
#               timed apart (OpenGL): field, preview, mesh, text, present
#   fields.dat: N, then the median ms of the own part of each kind of fieldcols, on
#               OpenGL, then on Vulkan
# OpenGL's lines are solid, Vulkan's dashed in the same colour.
set terminal pngcairo size 1200,640 font "DejaVu Sans,11"
set grid
set key outside right top
colors = "#2060c0 #909090 #d08020 #40a040 #c03030 #8040b0 #20a0a0 #a0a020 #c060a0"
color(i) = word(colors, (i - 1) % words(colors) + 1)
kinds = words(names)

set output dir."/bench.png"
set title "Ondalix: time per presented frame against the field's size (llvmpipe and lavapipe, no GPU, 800x600)"
set xlabel "N (field of N x N points)"
set ylabel "ms per frame (median)"
set logscale xy 2
set xtics (64, 128, 256, 512, 1024, 2048)
plot for [i=1:kinds] dir."/chart.dat" using 1:(column(i+1)) with linespoints lw 2 pt 7 \
     lc rgb color(i) title word(names, i)." OpenGL", \
     for [i=1:kinds] dir."/chart.dat" using 1:(column(kinds+i+1)) with linespoints lw 2 pt 6 dt 2 \
     lc rgb color(i) title word(names, i)." Vulkan"

set output dir."/bench-floor.png"
set title "Each kind's time over its API's floor (b)"
set ylabel "time / time of (b)"
unset logscale y
set logscale x 2
plot for [i=1:kinds] dir."/chart.dat" using 1:(column(i+1) / $3) with linespoints lw 2 pt 7 \
     lc rgb color(i) title word(names, i)." OpenGL", \
     for [i=1:kinds] dir."/chart.dat" using 1:(column(kinds+i+1) / column(kinds+3)) with linespoints lw 2 pt 6 dt 2 \
     lc rgb color(i) title word(names, i)." Vulkan"

set output dir."/bench-fields.png"
set title "Each kind's own part of the frame (the field into vbo), timed to a wait for the device"
set ylabel "ms (median)"
set logscale xy 2
parts = words(fieldcols)
plot for [i=1:parts] dir."/fields.dat" using 1:(column(i+1)) with linespoints lw 2 pt 7 \
     lc rgb color(word(fieldcols, i) + 0) title word(names, word(fieldcols, i) + 0)." OpenGL", \
     for [i=1:parts] dir."/fields.dat" using 1:(column(parts+i+1)) with linespoints lw 2 pt 6 dt 2 \
     lc rgb color(word(fieldcols, i) + 0) title word(names, word(fieldcols, i) + 0)." Vulkan"

unset logscale
set output dir."/bench-passes.png"
set title "Where OpenGL's (a) frame goes: each pass timed to a glFinish, as a share of their sum"
set ylabel "share of (a)'s frame, passes timed apart"
unset logscale
set yrange [0:1]
set style data histogram
set style histogram rowstacked
set style fill solid 0.8 border -1
set boxwidth 0.7
set xlabel "N"
set xtics auto
total(c) = column(3) + column(4) + column(5) + column(6) + column(7)
plot dir."/passes.dat" using ($3/total(0)):xtic(1) title "field pass (ripples, rings, readback into vbo)" lc rgb "#2060c0", \
     '' using ($5/total(0)) title "mesh" lc rgb "#40a040", \
     '' using (($4 + $6 + $7)/total(0)) title "clear and preview, text, swap" lc rgb "#909090"
