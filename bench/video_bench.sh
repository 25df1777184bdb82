#!/usr/bin/env bash
# Side by side with the ffmpeg command line doing the same work with the same encoder settings:
# "shrink" (libx264 medium, CRF 23, AAC 128k, +faststart, scaled to the preset's box) and "gif"
# (first 15 s at 10 frames a second, 480 px wide, one palette for the clip; ffmpeg's two-pass
# palettegen/paletteuse commands). Sources: a 60 s 1920×1080 and a 15 s 3840×2160 testsrc2 clip.
# Wall and CPU time (user + system), best of RUNS turns each (default 1).
# Usage: bench/video_bench.sh [build-dir]
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
Q="$BUILD/stage/bin/quillaby"
RUNS=${RUNS:-1}
WORK=${BENCH_DIR:-/tmp/quillaby-video-bench}
mkdir -p "$WORK"
FF="ffmpeg -nostdin -hide_banner -loglevel error -y"

source_clip() {  # name size seconds
  local out="$WORK/$1.mp4"
  if [ ! -s "$out" ]; then
    echo "making $1 ($2, $3 s)…" >&2
    $FF -f lavfi -i "testsrc2=size=$2:rate=30:duration=$3" -f lavfi -i "sine=frequency=440:duration=$3" \
      -c:v libx264 -preset ultrafast -crf 16 -pix_fmt yuv420p -c:a aac -b:a 192k -shortest "$out"
  fi
  echo "$out"
}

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

ours() {  # id input
  cp "$2" "$WORK/run/in.mp4"
  "$Q" --run "$1" "$WORK/run/in.mp4"
}

ffmpeg_shrink() {  # input width height
  $FF -i "$1" -vf "scale=$2:$3:flags=bicubic" -c:v libx264 -preset medium -crf 23 -pix_fmt yuv420p \
    -c:a aac -b:a 128k -movflags +faststart "$WORK/run/ff.mp4"
}

ffmpeg_gif() {  # input
  $FF -t 15 -i "$1" -vf "fps=10,scale=480:-2:flags=bicubic,palettegen" "$WORK/run/palette.png"
  $FF -t 15 -i "$1" -i "$WORK/run/palette.png" \
    -lavfi "fps=10,scale=480:-2:flags=bicubic[x];[x][1:v]paletteuse" "$WORK/run/ff.gif"
}

HD=$(source_clip hd 1920x1080 60)
UHD=$(source_clip uhd 3840x2160 15)

printf '| work | quillaby wall (s) | ffmpeg wall (s) | ratio | quillaby CPU (s) | ffmpeg CPU (s) | ratio |\n|---|---:|---:|---:|---:|---:|---:|\n'
row "shrink 60 s 1080p → 1280×720" $(pair ours shrink "$HD" -- ffmpeg_shrink "$HD" 1280 720)
row "shrink 15 s 2160p → 1920×1080" $(pair ours shrink "$UHD" -- ffmpeg_shrink "$UHD" 1920 1080)
row "gif 60 s 1080p (first 15 s)" $(pair ours gif "$HD" -- ffmpeg_gif "$HD")
row "gif 15 s 2160p" $(pair ours gif "$UHD" -- ffmpeg_gif "$UHD")
