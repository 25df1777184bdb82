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

source "$(dirname "$0")/side_by_side.sh"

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
