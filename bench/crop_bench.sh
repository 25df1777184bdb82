#!/usr/bin/env bash
# Side by side: the subject-following 9:16 crop of a 60 s 1920×1080 testsrc2 clip (sampling the
# subject, then exporting 606×1080 at the highest-quality preset: libx264 medium, CRF 18, AAC 192k,
# +faststart) against the ffmpeg command line with the same encoder settings, cutting
#  - a fixed 606×1080 window from the middle, and
#  - a window moving along the path that quillaby found (read from its QUILLABY_DEBUG trace, whose
#    two decimals put it within about 10 pixels of quillaby's own): the same kind of work for the
#    encoder, which spends more on a moving window than on a still one.
# The sampling time is the time until the trace's first line, which is written when sampling ends.
# Wall and CPU time (user + system), best of RUNS turns each (default 1).
# Usage: bench/crop_bench.sh [build-dir]
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
Q="$BUILD/stage/bin/quillaby"
RUNS=${RUNS:-1}
WORK=${BENCH_DIR:-/tmp/quillaby-video-bench}
mkdir -p "$WORK"
FF="ffmpeg -nostdin -hide_banner -loglevel error -y"
WIDTH=1920 RENDER=606

source "$(dirname "$0")/side_by_side.sh"
HD=$(source_clip hd 1920x1080 60)

# Reads quillaby's trace on standard input: the seconds from `start` to its first line go to
# sampling.txt, the lines to path.txt.
trace_reader() {
  local start=$1 line=""
  IFS= read -r line || true
  awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { printf "%.3f\n", n - s }' >"$WORK/sampling.txt"
  { if [ -n "$line" ]; then echo "$line"; fi; cat; } >"$WORK/path.txt"
}

ours() {
  cp "$HD" "$WORK/run/in.mp4"
  local start
  start=$(date +%s.%N)
  QUILLABY_DEBUG=1 "$Q" --run 9x16 "$WORK/run/in.mp4" 2>&1 >/dev/null | trace_reader "$start"
}

fixed() {
  $FF -i "$HD" -vf "crop=606:1080:657:0" -c:v libx264 -preset medium -crf 18 -pix_fmt yuv420p \
    -c:a aac -b:a 192k -movflags +faststart "$WORK/run/ff.mp4"
}

# The window's left edge along the traced path, as an ffmpeg expression of the frame's time: the
# first point's offset before the first entry, straight lines between entries, the last one after.
# The terms are summed in groups, as ffmpeg's expressions nest each sum and allow only so deep.
path_expression() {
  awk -v W=$WIDTH -v R=$RENDER '
    function offset(x,  o) { o = x * W - R / 2; if (o < 0) o = 0; if (o > W - R) o = W - R; return int(o + 0.5) }
    BEGIN { n = 0 }
    { sub("t=", "", $1); sub("x=", "", $2); t[n] = $1; o[n] = offset($2); n++ }
    END {
      term[0] = "lt(t\\," t[0] ")*" o[0]
      for (i = 0; i + 1 < n; i++)
        term[i + 1] = sprintf("gte(t\\,%s)*lt(t\\,%s)*(%d+(%d)*(t-%s)/(%s))", t[i], t[i+1], o[i], o[i+1] - o[i], t[i], t[i+1] - t[i])
      term[n] = "gte(t\\," t[n-1] ")*" o[n-1]
      e = ""
      for (i = 0; i <= n; i++) {
        if (i % 40 == 0) e = e (i ? ")+(" : "(")
        else e = e "+"
        e = e term[i]
      }
      print "round(" e "))"
    }' "$WORK/path.txt"
}

moving() {
  $FF -i "$HD" -vf "crop=w=606:h=1080:y=0:exact=1:x='$(path_expression)'" -c:v libx264 -preset medium \
    -crf 18 -pix_fmt yuv420p -c:a aac -b:a 192k -movflags +faststart "$WORK/run/ff.mp4"
}

a="" b="" c="" s=""
for _ in $(seq "$RUNS"); do
  t=$(once ours); a=$(best "$t" "$a")
  t=$(awk '{ print $1, 0 }' "$WORK/sampling.txt"); s=$(best "$t" "$s")
  t=$(once fixed); b=$(best "$t" "$b")
  t=$(once moving); c=$(best "$t" "$c")
done
read -r ourWall ourCpu <<<"$a"
sampling=${s% *}

echo "quillaby: $(wc -l <"$WORK/path.txt") path entries; sampling ${sampling} s, $(awk -v s="$sampling" -v w="$ourWall" 'BEGIN { printf "%.0f", 100 * s / w }') % of its wall time"
printf '| 9:16 crop, 60 s 1080p → 606×1080, against | quillaby wall (s) | ffmpeg wall (s) | ratio | quillaby CPU (s) | ffmpeg CPU (s) | ratio |\n|---|---:|---:|---:|---:|---:|---:|\n'
row "ffmpeg, fixed window" "$ourWall" "$ourCpu" $b
row "ffmpeg, window along quillaby's path" "$ourWall" "$ourCpu" $c
