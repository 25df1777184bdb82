#!/usr/bin/env bash
# Idle cost of the now-playing adapter: with a player present and nothing changing, the adapter reads
# the state once a second and writes nothing. Measures the CPU time of the adapter process (all its
# threads) over a window and reports it as a share of one core, with the lines written meanwhile.
#
#   bash bench/adapter_idle.sh [build-dir] [seconds]     (defaults: build, 60)
#
# Runs on a private session bus with the test suite's fake MPRIS player playing a track with a
# 200,000-byte artwork file; everything started here is stopped on exit.
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
SECONDS_TO_WATCH=${2:-60}
STAGE=$BUILD/stage/lib/quillaby
for f in "$STAGE/Helpers/libtunebridge.so" "$STAGE/Resources/run.pl"; do
  [ -e "$f" ] || { echo "missing $f: build first" >&2; exit 1; }
done

source "$(dirname "$0")/session.sh"
session_begin idle
session_bus
session_player "$BUILD" Idle
head -c 200000 /dev/urandom >"$RT/cover.jpg"
printf 'art file://%s\nchanged\n' "$RT/cover.jpg" >&3

# Its standard input held open through a FIFO, as the music watcher holds the adapter's pipe.
mkfifo "$RT/adapter.in"
exec 4<>"$RT/adapter.in"
/usr/bin/perl "$STAGE/Resources/run.pl" "$STAGE/Helpers/libtunebridge.so" <"$RT/adapter.in" >"$RT/adapter.out" 2>/dev/null 3>&- 4>&- &
ADAPTER=$!; session_keep $ADAPTER

# Let it start and send the track (the artwork line and its repeat).
sleep 3
lines_before=$(wc -l <"$RT/adapter.out")
[ "$lines_before" -ge 1 ] || { echo "the adapter wrote nothing" >&2; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$ADAPTER/stat"; }
runtime_ns() { cat /proc/"$ADAPTER"/task/*/schedstat | awk '{s += $1} END {printf "%d\n", s}'; }
hz=$(getconf CLK_TCK)
t0=$(ticks); r0=$(runtime_ns); w0=$(date +%s.%N)
sleep "$SECONDS_TO_WATCH"
t1=$(ticks); r1=$(runtime_ns); w1=$(date +%s.%N)
lines_after=$(wc -l <"$RT/adapter.out")

awk -v t0="$t0" -v t1="$t1" -v r0="$r0" -v r1="$r1" -v w0="$w0" -v w1="$w1" -v hz="$hz" \
    -v lines=$((lines_after - lines_before)) 'BEGIN {
  wall = w1 - w0
  printf "adapter idle over %.1f s: %.3f %% of one core by scheduler run time (%.1f ms), %.3f %% by stat ticks (%d ticks of 1/%d s); lines written: %d\n",
         wall, (r1 - r0) / 1e9 / wall * 100, (r1 - r0) / 1e6, (t1 - t0) / hz / wall * 100, t1 - t0, hz, lines
}'
