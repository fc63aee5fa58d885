# Chart of the benchmark: median milliseconds per presented frame of the four
# variants in each configuration, with bars from the 25th to the 75th percentile.
# gnuplot -e "data='chart.dat'; output='bench.png'" chart.gp
set terminal pngcairo size 960,540 font "DejaVu Sans,11"
set output output
set title "Ondalix: time per presented frame (llvmpipe, no GPU)"
set ylabel "ms per frame (median, bars: 25th to 75th percentile)"
set yrange [0:*]
set grid ytics
set key below horizontal
set style data histogram
set style histogram errorbars gap 2 lw 1
set style fill solid 0.8 border -1
set boxwidth 0.9
plot data using 2:3:4:xtic(1) title "(a) render to vertex array" lc rgb "#2060c0", \
     '' using 5:6:7 title "(b) floor: field drawn once" lc rgb "#909090", \
     '' using 8:9:10 title "(c) CPU field + glBufferSubData" lc rgb "#d08020", \
     '' using 11:12:13 title "(d) vertex texture fetch" lc rgb "#40a040"
