#!/usr/bin/env bash
# Image conversions side by side: quillaby --run against the vips command line and ImageMagick,
# on a 24-megapixel HEIC and a 6000 × 4000 JPEG generated here. Prints a Markdown table of the
# median of 3 runs and the peak memory of quillaby's "shrink".
set -euo pipefail
Q=${QUILLABY:-$(cd "$(dirname "$0")/.." && pwd)/build/stage/bin/quillaby}
W=$(mktemp -d /tmp/quillaby-imgbench.XXXXXX); trap 'rm -rf "$W"' EXIT
export XDG_CONFIG_HOME=$W/config
cd "$W"
vips gaussnoise n.v 6000 4000 --mean 128 --sigma 40
vips bandjoin "n.v n.v n.v" rgb.v
vips cast rgb.v rgb8.v uchar
vips copy rgb8.v photo.jpg[Q=90]
vips copy rgb8.v photo24.heic[Q=80]
rm -f *.v

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
timeit() {  # timeit <cleanup-glob> <command…>: median wall seconds of 3 runs
  local glob=$1; shift
  for _ in 1 2 3; do
    rm -f $glob
    local s=$(date +%s.%N); "$@" >/dev/null 2>&1; local e=$(date +%s.%N)
    echo "$e - $s" | bc
  done | median
}

printf '| task | quillaby (s) | vips (s) | ImageMagick (s) | vs vips | vs IM |\n|---|---|---|---|---|---|\n'
row() {
  local name=$1 q=$2 v=$3 m=$4
  printf '| %s | %.2f | %.2f | %.2f | %.2f× | %.2f× |\n' "$name" "$q" "$v" "$m" "$(echo "$q / $v" | bc -l)" "$(echo "$q / $m" | bc -l)"
}
q=$(timeit 'photo24.jpg' "$Q" --run jpg photo24.heic)
v=$(timeit 'v.jpg' vips copy photo24.heic v.jpg[Q=82])
m=$(timeit 'm.jpg' /usr/bin/convert photo24.heic -quality 82 m.jpg)
row "HEIC 24 MP → jpg" "$q" "$v" "$m"
q=$(timeit 'photo small.jpg' "$Q" --run shrink photo.jpg)
v=$(timeit 'v.jpg' vips thumbnail photo.jpg v.jpg[Q=70] 2000 --height 2000 --size down)
m=$(timeit 'm.jpg' /usr/bin/convert photo.jpg -resize '2000x2000>' -quality 70 m.jpg)
row "JPEG 6000×4000 → shrink" "$q" "$v" "$m"
q=$(timeit 'photo half.jpg' "$Q" --run half photo.jpg)
v=$(timeit 'v.jpg' vips thumbnail photo.jpg v.jpg[Q=82] 3000 --height 3000)
m=$(timeit 'm.jpg' /usr/bin/convert photo.jpg -resize 50% -quality 82 m.jpg)
row "JPEG 6000×4000 → half" "$q" "$v" "$m"

rm -f photo24\ small.jpg
peak=$(/usr/bin/time -f '%M' "$Q" --run shrink photo24.heic 2>&1 >/dev/null | tail -1)
decoded=$((6000 * 4000 * 3 / 1024))
echo
echo "peak resident memory of shrink on the 24 MP HEIC: $((peak / 1024)) MiB (decoded image: $((decoded / 1024)) MiB)"
