#!/usr/bin/env bash
# Side by side with the ffmpeg command line doing the same work with the same encoder settings:
# "shrink" (libx264 medium, CRF 23, AAC 128k, +faststart, scaled to the preset's box) and "gif"
# (first 15 s at 10 frames a second, 480 px wide, one palette for the clip; ffmpeg's
# palettegen and paletteuse in one pass). Sources: a 60 s 1920×1080 and a 15 s 3840×2160 testsrc2 clip.
# Wall and CPU time (user + system), best of RUNS turns each (default 1).
# Usage: bench/video_bench.sh [build-dir]
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
Q="$BUILD/stage/bin/quillaby"
RUNS=${RUNS:-1}
WORK=${BENCH_DIR:-/tmp/quillaby-video-bench}
mkdir -p "$WORK"
FF="ffmpeg -nostdin -hide_banner -loglevel error -y"

source "$(dirname "$0")/side_by_side.sh"

# Quillaby writes beside its input: each of its runs gets a fresh copy, made before the clock starts.
before_run() {  # the command about to be timed
  if [ "$1" = ours ]; then cp "$3" "$WORK/run/in.mp4"; fi
}
ours() {  # id input (copied by before_run)
  "$Q" --run "$1" "$WORK/run/in.mp4"
}

ffmpeg_shrink() {  # input width height
  $FF -i "$1" -vf "scale=$2:$3:flags=bicubic" -c:v libx264 -preset medium -crf 23 -pix_fmt yuv420p \
    -c:a aac -b:a 128k -movflags +faststart "$WORK/run/ff.mp4"
}

ffmpeg_gif() {  # input: one pass, the palette made from the same decoded frames it is used on
  $FF -t 15 -i "$1" -filter_complex \
    "fps=10,scale=480:-2:flags=bicubic,split[a][b];[a]palettegen[p];[b][p]paletteuse" "$WORK/run/ff.gif"
}

HD=$(source_clip hd 1920x1080 60)
UHD=$(source_clip uhd 3840x2160 15)

printf '| work | quillaby wall (s) | ffmpeg wall (s) | ratio | quillaby CPU (s) | ffmpeg CPU (s) | ratio |\n|---|---:|---:|---:|---:|---:|---:|\n'
row "shrink 60 s 1080p → 1280×720" $(pair ours shrink "$HD" -- ffmpeg_shrink "$HD" 1280 720)
row "shrink 15 s 2160p → 1920×1080" $(pair ours shrink "$UHD" -- ffmpeg_shrink "$UHD" 1920 1080)
row "gif 60 s 1080p (first 15 s)" $(pair ours gif "$HD" -- ffmpeg_gif "$HD")
row "gif 15 s 2160p" $(pair ours gif "$UHD" -- ffmpeg_gif "$UHD")
