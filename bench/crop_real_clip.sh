#!/usr/bin/env bash
# A look at the subject-following crop on real footage: OpenCV's sample clip vtest.avi (people
# walking across a plaza, 768×576, 10 frames a second, 79.5 s; Apache-2.0/BSD-3-Clause, shipped by
# Debian's opencv-doc package). When opencv-doc is not installed, its package is fetched with
# apt-get download and only the clip is taken out of it.
#
# Two crops to 9:16, each traced with QUILLABY_DEBUG:
#  - walk.mp4: 16 s of the clip (from 52 s) cut to the part of the plaza near the camera (608×276
#    from (160, 300)), where a woman walks across the grass. In its last five seconds she walks
#    from the middle to the left edge; the trace's x goes down with her and the contact sheet
#    (walk-sheet.png, one frame of the result a second) shows her inside the window. Before that the
#    window moves between her and other people, as whoever is found first in each sample changes.
#  - the whole clip, where the people are small and many: the window moves between them and a
#    yellow cloth on the grass (trace summary only).
# Prints each crop's wall time and how long its sampling took (until the trace's first line).
# Usage: bench/crop_real_clip.sh [build-dir]
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
Q="$BUILD/stage/bin/quillaby"
WORK=${BENCH_DIR:-/tmp/quillaby-video-bench}/real
mkdir -p "$WORK"
FF="ffmpeg -nostdin -hide_banner -loglevel error -y"

CLIP=/usr/share/doc/opencv-doc/examples/data/vtest.avi
if [ ! -s "$CLIP" ]; then
  CLIP="$WORK/vtest.avi"
  if [ ! -s "$CLIP" ]; then
    echo "taking vtest.avi out of the opencv-doc package…" >&2
    rm -rf "$WORK/deb" && mkdir -p "$WORK/deb"
    (cd "$WORK/deb" && apt-get download opencv-doc >/dev/null)
    dpkg-deb --fsys-tarfile "$WORK"/deb/opencv-doc_*.deb |
      tar -xO ./usr/share/doc/opencv-doc/examples/data/vtest.avi >"$CLIP"
    rm -rf "$WORK/deb"
  fi
fi

WALK="$WORK/walk.mp4"
[ -s "$WALK" ] || $FF -ss 52 -t 16 -i "$CLIP" -vf "crop=608:276:160:300" -c:v libx264 -preset veryfast \
  -crf 16 -pix_fmt yuv420p "$WALK"

crop() {  # input name: crops a copy to 9:16 with the trace on; prints the times, leaves name.trace
  local input=$1 name=$2 start first end
  rm -rf "$WORK/run" "$WORK/first" && mkdir -p "$WORK/run"
  cp "$input" "$WORK/run/$name.${input##*.}"
  start=$(date +%s.%N)
  QUILLABY_DEBUG=1 "$Q" --run 9x16 "$WORK/run/$name.${input##*.}" 2>&1 >/dev/null |
    while IFS= read -r line; do
      [ -n "${first:-}" ] || { first=1; date +%s.%N >"$WORK/first"; }
      echo "$line"
    done >"$WORK/$name.trace"
  end=$(date +%s.%N)
  awk -v s="$start" -v f="$(cat "$WORK/first")" -v e="$end" -v n="$name" \
    'BEGIN { printf "%s: %.1f s, of it sampling %.1f s\n", n, e - s, f - s }'
}

crop "$WALK" walk
$FF -i "$WORK/run/walk 9x16.mp4" -vf "fps=1,tile=16x1" -frames:v 1 "$WORK/walk-sheet.png"
echo "walk.mp4 trace (the woman walks left over its last five seconds):"
awk '{ printf "  %s %s%s", $1, $2, (NR % 6 ? "" : "\n") } END { print "" }' "$WORK/walk.trace"
echo "contact sheet: $WORK/walk-sheet.png"

crop "$CLIP" vtest
awk '{ sub("x=", "", $2); x[NR] = $2; if (NR > 1) moved += ($2 > x[NR-1] ? $2 - x[NR-1] : x[NR-1] - $2) }
  END { printf "vtest.avi: %d path entries, x from %.2f to %.2f, %.1f picture widths travelled\n", NR,
        min(x), max(x), moved }
  function min(a,  i, m) { m = 1; for (i in a) if (a[i] < m) m = a[i]; return m }
  function max(a,  i, m) { m = 0; for (i in a) if (a[i] > m) m = a[i]; return m }' "$WORK/vtest.trace"
