#!/usr/bin/env bash
# Side by side: the subject-following 9:16 crop of a 60 s 1920×1080 testsrc2 clip (sampling the
# subject, then exporting 606×1080 at the highest-quality preset: libx264 medium, CRF 18, AAC 192k,
# +faststart) against the ffmpeg command line cutting a fixed 606×1080 window with the same
# encoder settings. Wall and CPU time (user + system), best of RUNS turns each (default 1).
# Usage: bench/crop_bench.sh [build-dir]
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
Q="$BUILD/stage/bin/quillaby"
RUNS=${RUNS:-1}
WORK=${BENCH_DIR:-/tmp/quillaby-video-bench}
mkdir -p "$WORK"
FF="ffmpeg -nostdin -hide_banner -loglevel error -y"

HD="$WORK/hd.mp4"
if [ ! -s "$HD" ]; then
  echo "making hd (1920x1080, 60 s)…" >&2
  $FF -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=60" -f lavfi -i "sine=frequency=440:duration=60" \
    -c:v libx264 -preset ultrafast -crf 16 -pix_fmt yuv420p -c:a aac -b:a 192k -shortest "$HD"
fi

once() {  # runs the command once, prints its wall time and its CPU time (user + system) in seconds
  rm -rf "$WORK/run"; mkdir -p "$WORK/run"
  local TIMEFORMAT='%R %U %S' line
  line=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk -v l="$line" 'BEGIN { split(l, f, " "); print f[1], f[2] + f[3] }'
}

# Times two commands (separated by --) in turns, RUNS times each, so that both meet the same load;
# prints the best wall and CPU times of the first, then of the second.
pair() {
  local left=() right=() side=left
  for arg in "$@"; do
    if [ "$arg" = "--" ]; then side=right; continue; fi
    if [ $side = left ]; then left+=("$arg"); else right+=("$arg"); fi
  done
  local a="" b="" t
  for _ in $(seq "$RUNS"); do
    t=$(once "${left[@]}"); a=$(best "$t" "$a")
    t=$(once "${right[@]}"); b=$(best "$t" "$b")
  done
  echo "$a $b"
}

best() {  # "wall cpu" of a run and the best so far (or empty): the smaller of each
  awk -v n="$1" -v m="$2" 'BEGIN { split(n, x, " "); if (m == "") { print x[1], x[2]; exit }
    split(m, y, " "); print (x[1] < y[1] ? x[1] : y[1]), (x[2] < y[2] ? x[2] : y[2]) }'
}

row() {  # label ours-wall ours-cpu ffmpeg-wall ffmpeg-cpu
  printf '| %s | %.2f | %.2f | %.2f× | %.2f | %.2f | %.2f× |\n' "$1" "$2" "$4" \
    "$(awk -v a="$2" -v b="$4" 'BEGIN { print a / b }')" "$3" "$5" "$(awk -v a="$3" -v b="$5" 'BEGIN { print a / b }')"
}

ours() {
  cp "$HD" "$WORK/run/in.mp4"
  "$Q" --run 9x16 "$WORK/run/in.mp4"
}

peer() {
  $FF -i "$HD" -vf "crop=606:1080:657:0" -c:v libx264 -preset medium -crf 18 -pix_fmt yuv420p \
    -c:a aac -b:a 192k -movflags +faststart "$WORK/run/ff.mp4"
}

printf '| work | quillaby wall (s) | ffmpeg wall (s) | ratio | quillaby CPU (s) | ffmpeg CPU (s) | ratio |\n|---|---:|---:|---:|---:|---:|---:|\n'
row "9:16 crop, 60 s 1080p → 606×1080" $(pair ours -- peer)
