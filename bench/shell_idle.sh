#!/usr/bin/env bash
# The running menu-bar application's cost: CPU (percent of one core) over IDLE_SECONDS (default 60)
# with the pointer still, then over MOVE_SECONDS (default 20) of pointer movement that keeps opening
# and closing the notch, and its resident memory. Runs the staged build on a private X server.
set -euo pipefail
Q=${QUILLABY:-$(cd "$(dirname "$0")/.." && pwd)/build/stage/bin/quillaby}
IDLE_SECONDS=${IDLE_SECONDS:-60}
MOVE_SECONDS=${MOVE_SECONDS:-20}
source "$(dirname "$0")/session.sh"

session_begin shellbench
session_x

"$Q" >"$RT/app.log" 2>&1 & APP=$!; session_keep $APP
for _ in $(seq 300); do xwininfo -root -tree 2>/dev/null | grep -q '("quillaby" "Quillaby")' && break; sleep 0.1; done
sleep 2 # let start-up finish

HZ=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$APP/stat"; }
percent() { echo "scale=3; ($2 - $1) * 100 / $HZ / $3" | bc; }

xdotool mousemove 100 700
t0=$(cpu_ticks); sleep "$IDLE_SECONDS"; t1=$(cpu_ticks)
idle=$(percent "$t0" "$t1" "$IDLE_SECONDS")

# Across the screen and over the notch, about 20 moves a second: it opens and closes again and again.
t0=$(cpu_ticks); start=$(date +%s)
while [ $(( $(date +%s) - start )) -lt "$MOVE_SECONDS" ]; do
  for x in 100 300 500 640 640 640 640 640 640 640 640 800 1000 1200; do
    y=$([ "$x" = 640 ] && echo 8 || echo 500)
    xdotool mousemove "$x" "$y"; sleep 0.05
  done
done
t1=$(cpu_ticks)
moving=$(percent "$t0" "$t1" "$MOVE_SECONDS")

rss=$(awk '/VmRSS/{print $2}' "/proc/$APP/status")
hwm=$(awk '/VmHWM/{print $2}' "/proc/$APP/status")
printf '| measure | value |\n|---|---|\n'
printf '| CPU idle, %s s (%% of one core) | %.2f |\n' "$IDLE_SECONDS" "$idle"
printf '| CPU with the pointer moving, %s s (%% of one core) | %.2f |\n' "$MOVE_SECONDS" "$moving"
printf '| resident memory now (MB) | %.1f |\n' "$(echo "scale=1; $rss / 1024" | bc)"
printf '| peak resident memory (MB) | %.1f |\n' "$(echo "scale=1; $hwm / 1024" | bc)"
