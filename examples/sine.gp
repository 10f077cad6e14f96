# Draws the demo: the sampled curve y = sin x, dydx's slopes and the exact derivative cos x.
#   gnuplot -e "points='examples/sine.dat'; slopes='sine-slopes.dat'; picture='sine'" examples/sine.gp
# writes picture.svg and picture.png. The slope file is read as dydx wrote it (CR LF and all).
set title "dydx on y = sin x: 400 points, windows of 5 points (every 8th slope shown)"
set xlabel "x"
set xrange [0:4*pi]
set yrange [-1.25:1.55]
set xtics ("0" 0, "π" pi, "2π" 2*pi, "3π" 3*pi, "4π" 4*pi)
set ytics -1,0.5,1
set grid xtics ytics lt 1 lc rgb "#dddddd" lw 1
set key inside top center horizontal samplen 3 width 1
set border 3
set tics nomirror
set samples 800

set terminal svg size 960,520 dynamic font "sans,14" background rgb "white"
set output picture.".svg"
plot points using 1:2 with lines lw 2 lc rgb "#1f77b4" title "sin x, the data", \
     cos(x) with lines lw 5 lc rgb "#ffb000" title "cos x, exact", \
     slopes using 1:2 every 8 with points pt 7 ps 1.1 lc rgb "#d62728" title "dydx slopes"

set terminal pngcairo size 960,520 font "sans,12" pointscale 1.6 background rgb "white"
set output picture.".png"
replot
