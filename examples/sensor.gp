# Draws the sensor demo: the readings of examples/sensor.csv (ISO 8601 times, a missing
# value in each column) above dydx's slopes of each, per hour, on one time axis.
#   gnuplot -e "data='examples/sensor.csv'; slopes='sensor-slopes.csv'; picture='sensor'" examples/sensor.gp
# writes picture.png. dydx writes x back as the ISO 8601 time stamps it read, in UTC, and
# leaves a column's field empty where that column has no slope.
set datafile separator ","
set datafile missing "NA"
set xdata time
set format x "%d %b\n%H:%M"
set xtics 6 * 3600
set grid lt 1 lc rgb "#dddddd" lw 1
set key inside top left horizontal
set border 3
set lmargin 10
set rmargin 10
set tics nomirror
set terminal pngcairo size 960,640 font "sans,12" background rgb "white"
set output picture.".png"
set multiplot layout 2,1 title "dydx -w 6 --per h on a sensor log: 10-minute readings over two days"
set timefmt "%Y-%m-%dT%H:%M:%SZ"
set ylabel "°C"
set y2label "% humidity"
set y2tics
plot data using 1:2 skip 1 with lines lw 2 lc rgb "#d62728" title "temp, C", \
     data using 1:3 skip 1 axes x1y2 with lines lw 2 lc rgb "#1f77b4" title "humidity"
# The slopes on the readings' time axis (gnuplot keeps times as seconds inside).
set xrange [GPVAL_X_MIN:GPVAL_X_MAX]
set datafile missing ""
set ylabel "°C per hour"
set y2label "% per hour"
plot slopes using 1:2 skip 1 with lines lw 2 lc rgb "#d62728" title "d temp / dt", \
     slopes using 1:3 skip 1 axes x1y2 with lines lw 2 lc rgb "#1f77b4" title "d humidity / dt"
unset multiplot
