#!/usr/bin/env bash
# Quillaby's command line side by side with the tool of each field on the same work: every row runs
# `quillaby --run` and its peer in turns (one warm-up turn each, then RUNS turns), so both meet the
# same machine load, and prints the medians of wall time, of processor time (user + system, children
# included) and of peak resident memory, with the ratio to the peer and the target for the row. Wall
# time is read from the shell's microsecond clock around each run: /usr/bin/time counts it in 10 ms
# steps, too coarse for a run of 10–20 ms. Processor time and memory still come from /usr/bin/time.
# Inputs are generated here. Usage: bench/compare.sh [build-dir]   (RUNS=5 by default)
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
RUNS=${RUNS:-5}
Q=$BUILD/stage/bin/quillaby
W=$(mktemp -d /tmp/quillaby-compare.XXXXXX)
trap 'rm -rf "$W"' EXIT
# No user settings: results go beside the inputs, at the default qualities.
export HOME=$W/home XDG_CONFIG_HOME=$W/home/.config XDG_DATA_HOME=$W/home/.local/share
mkdir -p "$HOME" "$W/in" "$W/peer" "$W/times"
for tool in vips pdftoppm pdftotext qpdf gs lame ffmpeg; do
  command -v $tool >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
[ -x "$Q" ] || { echo "no $Q: build first" >&2; exit 1; }
FF="ffmpeg -nostdin -v error -y"

echo "Making the inputs…" >&2
cd "$W/in"
vips black tiny.png 8 8
vips gaussnoise n.v 6000 4000 --mean 128 --sigma 40
vips bandjoin "n.v n.v n.v" rgb.v
vips cast rgb.v rgb8.v uchar
vips copy rgb8.v photo.jpg[Q=90]
vips copy rgb8.v photo.heic[Q=80]
rm -f ./*.v
# Letter pages: light ones (a heading and three lines) and text ones (55 lines under a heading).
cat >light.ps <<'PS'
/F2 /Helvetica-Bold findfont 16 scalefont def /F1 /Times-Roman findfont 11 scalefont def
1 1 pages { /p exch def F2 setfont 72 700 moveto (Notice ) show p 10 string cvs show
  F1 setfont 0 1 2 { /l exch def 72 660 l 16 mul sub moveto (A short line of text on a light page.) show } for
  showpage } for
PS
cat >text.ps <<'PS'
/F1 /Times-Roman findfont 10 scalefont def /F2 /Helvetica-Bold findfont 16 scalefont def
1 1 pages { /p exch def F2 setfont 72 740 moveto (Chapter ) show p 10 string cvs show
  0.8 setgray 72 720 468 4 rectfill 0 setgray F1 setfont
  0 1 54 { /l exch def 72 700 l 12 mul sub moveto
    (The quick brown fox jumps over the lazy dog while numbers ) show p l mul 12 string cvs show
    ( run beside words of the line.) show } for
  showpage } for
PS
pdf() {  # program pages output
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dFIXEDMEDIA -dDEVICEWIDTHPOINTS=612 \
    -dDEVICEHEIGHTPOINTS=792 -sOutputFile="$3" -c "/pages $2 def" -f "$1"
}
pdf light.ps 30 Light30.pdf
pdf text.ps 50 Text50.pdf
pdf text.ps 200 Text200.pdf
pdf text.ps 1 One.pdf
pdf text.ps 50 part.pdf
MERGE=()
for i in $(seq -w 1 20); do cp part.pdf "Part$i.pdf"; MERGE+=("$W/in/Part$i.pdf"); done
$FF -f lavfi -i "anoisesrc=color=pink:amplitude=0.25:sample_rate=44100:duration=120" \
  -f lavfi -i "sine=frequency=330:sample_rate=44100:duration=120" \
  -filter_complex "[0][1]amix=inputs=2,aformat=channel_layouts=stereo" -c:a pcm_s16le Song.wav
# 20 s of 1080p AV1 with sound: long enough that the crop decodes its subject samples in stretches
# side by side. SVT-AV1 writes its banner unless told to report errors only.
SVT_LOG=1 $FF -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=20" -f lavfi -i "sine=frequency=440:duration=20" \
  -c:v libsvtav1 -preset 12 -crf 45 -g 150 -c:a aac -b:a 128k ClipAV1.mp4
cd "$W"

# Runs a command once and appends "wall-ms cpu-s rss-MiB" to times/<name>; a failing run stops the
# script. The clock is read in whole microseconds whatever the locale's decimal sign.
measure() {  # name command…
  local name=$1 start end; shift
  start=${EPOCHREALTIME/[.,]/}
  /usr/bin/time -o "$W/time" -f '%U %S %M' "$@" >/dev/null 2>"$W/stderr" ||
    { echo "failed: $*" >&2; cat "$W/stderr" >&2; exit 1; }
  end=${EPOCHREALTIME/[.,]/}
  awk -v us=$((end - start)) '{ printf "%.3f %.3f %.1f\n", us / 1000, $1 + $2, $3 / 1024 }' "$W/time" \
    >>"$W/times/$name"
}
median() {  # name column
  awk -v c="$2" '{ print $c }' "$W/times/$1" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

# row <label> <peer label> <target ratio of wall times, or -> <clean-up> <ours…> -- <peer…>
# The clean-up (a shell line) runs before every run, outside the timing.
row() {
  local label=$1 peer=$2 target=$3 clean=$4; shift 4
  local ours=() theirs=() side=ours
  for arg in "$@"; do
    if [ "$arg" = "--" ] && [ $side = ours ]; then side=theirs; continue; fi # the first -- only
    if [ $side = ours ]; then ours+=("$arg"); else theirs+=("$arg"); fi
  done
  local key
  key=$(echo "$label" | tr -c 'a-zA-Z0-9' '_')
  echo "$label…" >&2
  for turn in $(seq 0 "$RUNS"); do
    eval "$clean"; measure "$key.ours" "${ours[@]}"
    eval "$clean"; measure "$key.peer" "${theirs[@]}"
    if [ "$turn" = 0 ]; then rm -f "$W/times/$key.ours" "$W/times/$key.peer"; fi # the warm-up
  done
  eval "$clean"
  local ow pw oc pc om pm
  ow=$(median "$key.ours" 1); pw=$(median "$key.peer" 1)
  oc=$(median "$key.ours" 2); pc=$(median "$key.peer" 2)
  om=$(median "$key.ours" 3); pm=$(median "$key.peer" 3)
  awk -v l="$label" -v p="$peer" -v t="$target" -v ow="$ow" -v pw="$pw" -v oc="$oc" -v pc="$pc" \
    -v om="$om" -v pm="$pm" 'BEGIN {
      r = ow / pw; verdict = (t == "-") ? "" : (r <= t + 1e-9 ? " ✓" : " ✗")
      # Processor time comes in 10 ms steps: a short run may show none, and then has no ratio.
      cr = (pc > 0) ? sprintf("%.2f×", oc / pc) : "—"
      printf "| %s | %s | %.1f | %.1f | %.2f× | %s%s | %.3f | %.3f | %s | %.0f | %.0f | %.2f× |\n",
        l, p, ow, pw, r, (t == "-" ? "—" : "≤ " t "×"), verdict, oc, pc, cr, om, pm, om / pm }' >>"$W/table"
}

I=$W/in
P=$W/peer
row "--run jpg on an 8×8 PNG" "vips copy" 1.2 "rm -f '$I/tiny.jpg' '$P/t.jpg'" \
  "$Q" --run jpg "$I/tiny.png" -- vips copy "$I/tiny.png" "$P/t.jpg"
row "--run text of a 1-page PDF" "pdftotext" 1.2 "rm -f '$I/One.txt' '$P/one.txt'" \
  "$Q" --run text "$I/One.pdf" -- pdftotext "$I/One.pdf" "$P/one.txt"
row "page images, 30 light Letter pages" "pdftoppm -r 144 -jpeg" 1.2 "rm -rf '$I/Light30 pages' '$P'/pg*" \
  "$Q" --run images "$I/Light30.pdf" -- pdftoppm -r 144 -jpeg "$I/Light30.pdf" "$P/pg"
row "page images, 50 text pages" "pdftoppm -r 144 -jpeg" 1.0 "rm -rf '$I/Text50 pages' '$P'/pg*" \
  "$Q" --run images "$I/Text50.pdf" -- pdftoppm -r 144 -jpeg "$I/Text50.pdf" "$P/pg"
row "text of 200 pages" "pdftotext" - "rm -f '$I/Text200.txt' '$P/text.txt'" \
  "$Q" --run text "$I/Text200.pdf" -- pdftotext "$I/Text200.pdf" "$P/text.txt"
row "merge 20 × 50 pages" "qpdf --empty --pages" - "rm -f '$I/Part01 merged.pdf' '$P/merged.pdf'" \
  "$Q" --run merge "${MERGE[@]}" -- qpdf --empty --pages "${MERGE[@]}" -- "$P/merged.pdf"
row "JPEG 24 MP → shrink" "vips thumbnail" 1.1 "rm -f '$I/photo small.jpg' '$P/v.jpg'" \
  "$Q" --run shrink "$I/photo.jpg" -- vips thumbnail "$I/photo.jpg" "$P/v.jpg[Q=70]" 2000 --height 2000 --size down
row "JPEG 24 MP → half" "vips thumbnail" 1.1 "rm -f '$I/photo half.jpg' '$P/v.jpg'" \
  "$Q" --run half "$I/photo.jpg" -- vips thumbnail "$I/photo.jpg" "$P/v.jpg[Q=82]" 3000 --height 3000
row "HEIC 24 MP → JPEG (memory ≤ 1.2×)" "vips copy" 1.1 "rm -f '$I/photo 2.jpg' '$P/v.jpg'" \
  "$Q" --run jpg "$I/photo.heic" -- vips copy "$I/photo.heic" "$P/v.jpg[Q=82]"
row "2-min WAV → MP3 192 kbit/s" "lame -h -b 192" 1.1 "rm -f '$I/Song.mp3' '$P/s.mp3'" \
  "$Q" --run mp3 "$I/Song.wav" -- lame --silent -h -b 192 "$I/Song.wav" "$P/s.mp3"
row "2-min WAV → FLAC" "ffmpeg" 1.2 "rm -f '$I/Song.flac' '$P/s.flac'" \
  "$Q" --run flac "$I/Song.wav" -- $FF -i "$I/Song.wav" -c:a flac "$P/s.flac"
# The video rows' peer writes what ours does (libx264 medium, AAC, +faststart) from the same AV1
# decoder (libdav1d); ours finds the subject in 40 samples before it cuts the 1:1 window.
row "AV1 1080p 20 s → 1:1" "ffmpeg crop, CRF 18, AAC 192k" 1.5 "rm -f '$I/ClipAV1 1x1.mp4' '$P/c.mp4'" \
  "$Q" --run 1x1 "$I/ClipAV1.mp4" -- $FF -i "$I/ClipAV1.mp4" -vf crop=1080:1080 -c:v libx264 -preset medium \
  -crf 18 -c:a aac -b:a 192k -movflags +faststart "$P/c.mp4"
row "AV1 1080p 20 s → shrink" "ffmpeg scale 1280×720, CRF 23, AAC 128k" 1.2 \
  "rm -f '$I/ClipAV1 small.mp4' '$P/s.mp4'" \
  "$Q" --run shrink "$I/ClipAV1.mp4" -- $FF -i "$I/ClipAV1.mp4" -vf scale=1280:720 -c:v libx264 -preset medium \
  -crf 23 -c:a aac -b:a 128k -movflags +faststart "$P/s.mp4"

echo "Medians of $RUNS turns after one warm-up, ours and the peer in turns; $(nproc) cores;" \
  "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
echo "Memory is the peak resident set of the largest process of the run."
echo
echo "| work | peer | ours wall ms | peer wall ms | wall ratio | target | ours CPU s | peer CPU s | CPU ratio | ours MiB | peer MiB | memory ratio |"
echo "|---|---|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|"
cat "$W/table"
