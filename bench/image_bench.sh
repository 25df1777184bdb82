#!/usr/bin/env bash
# Image conversions side by side: quillaby --run against the vips command line and ImageMagick,
# on a 24-megapixel HEIC and a 6000 × 4000 JPEG generated here. Prints a Markdown table of the
# median of 3 runs (the three tools in turns) and the peak memory of quillaby's "shrink".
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
once() {  # once <result to remove first> <command…>: appends the wall seconds of one run to times/<result>
  local result=$1; shift
  rm -f -- "$result"
  local s e
  s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N)
  echo "$e - $s" | bc >>"times/$result"
}
# The three tools take turns, three runs each, so that they meet the same load; medians.
compare() {  # compare <our result> <our command> -- <vips command> -- <ImageMagick command>
  rm -rf times; mkdir times
  local ours=$1; shift
  local q=() v=() m=() side=q
  for arg in "$@"; do
    if [ "$arg" = "--" ]; then [ $side = q ] && side=v || side=m; continue; fi
    case $side in q) q+=("$arg") ;; v) v+=("$arg") ;; m) m+=("$arg") ;; esac
  done
  for _ in 1 2 3; do
    once "$ours" "${q[@]}"; once v.jpg "${v[@]}"; once m.jpg "${m[@]}"
  done
  echo "$(median <"times/$ours") $(median <times/v.jpg) $(median <times/m.jpg)"
}

printf '| task | quillaby (s) | vips (s) | ImageMagick (s) | vs vips | vs IM |\n|---|---|---|---|---|---|\n'
row() {
  local name=$1 q=$2 v=$3 m=$4
  printf '| %s | %.2f | %.2f | %.2f | %.2f× | %.2f× |\n' "$name" "$q" "$v" "$m" "$(echo "$q / $v" | bc -l)" "$(echo "$q / $m" | bc -l)"
}
row "HEIC 24 MP → jpg" $(compare photo24.jpg "$Q" --run jpg photo24.heic -- vips copy photo24.heic v.jpg[Q=82] \
  -- /usr/bin/convert photo24.heic -quality 82 m.jpg)
row "JPEG 6000×4000 → shrink" $(compare "photo small.jpg" "$Q" --run shrink photo.jpg \
  -- vips thumbnail photo.jpg v.jpg[Q=70] 2000 --height 2000 --size down \
  -- /usr/bin/convert photo.jpg -resize '2000x2000>' -quality 70 m.jpg)
row "JPEG 6000×4000 → half" $(compare "photo half.jpg" "$Q" --run half photo.jpg \
  -- vips thumbnail photo.jpg v.jpg[Q=82] 3000 --height 3000 \
  -- /usr/bin/convert photo.jpg -resize 50% -quality 82 m.jpg)

rm -f photo24\ small.jpg
peak=$(/usr/bin/time -f '%M' "$Q" --run shrink photo24.heic 2>&1 >/dev/null | tail -1)
decoded=$((6000 * 4000 * 3 / 1024))
echo
echo "peak resident memory of shrink on the 24 MP HEIC: $((peak / 1024)) MiB (decoded image: $((decoded / 1024)) MiB)"
