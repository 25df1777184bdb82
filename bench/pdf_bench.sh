#!/usr/bin/env bash
# Side-by-side timings of the PDF actions of `quillaby --run` and the tools a user would reach for,
# on PDFs generated here: merging 20 files of 50 pages (qpdf), page images of 50 Letter pages
# (pdftoppm at the same 144 pixels per inch), the text of 200 pages and of 30 pages of deflated
# pictures (pdftotext).
# Each figure is the best of RUNS runs (default 5).
# Usage: bench/pdf_bench.sh [build-folder]
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
RUNS=${RUNS:-5}
Q=$BUILD/stage/bin/quillaby
W=$(mktemp -d /tmp/quillaby-pdf-bench.XXXXXX)
trap 'rm -rf "$W"' EXIT
# No user settings: results go beside the inputs.
export HOME=$W/home XDG_CONFIG_HOME=$W/home/.config XDG_DATA_HOME=$W/home/.local/share
mkdir -p "$HOME"

for tool in gs qpdf pdftoppm pdftotext; do
  command -v $tool >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

# Letter pages of body text under a bold heading and a grey rule, like a report.
cat >"$W/pages.ps" <<'PS'
/F1 /Times-Roman findfont 10 scalefont def
/F2 /Helvetica-Bold findfont 16 scalefont def
1 1 pages {
  /p exch def
  F2 setfont 72 740 moveto (Chapter ) show p 10 string cvs show
  0.8 setgray 72 720 468 4 rectfill 0 setgray
  F1 setfont
  0 1 54 {
    /l exch def
    72 700 l 12 mul sub moveto
    (The quick brown fox jumps over the lazy dog while numbers ) show
    p l mul 12 string cvs show
    ( run beside words of the line.) show
  } for
  showpage
} for
PS
# Letter pages each showing a 1500 × 1500 picture kept deflated (a photo album or a scan saved
# without JPEG), 6.75 MB unpacked a page, under a one-line caption.
cat >"$W/pictures.ps" <<'PS'
/F1 /Times-Roman findfont 12 scalefont def
/row 1500 3 mul string def
1 1 pages {
  /p exch def
  0 1 1499 { /x exch def
    row x 3 mul x 6 idiv 256 mod put
    row x 3 mul 1 add p 8 mul 256 mod put
    row x 3 mul 2 add x 3 idiv 256 mod put } for
  gsave 36 200 translate 540 540 scale
  1500 1500 8 [1500 0 0 -1500 0 1500] { row } false 3 colorimage
  grestore
  F1 setfont 72 100 moveto (Picture ) show p 10 string cvs show ( with its caption under it.) show
  showpage
} for
PS
make_pdf() {  # pages file
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dFIXEDMEDIA -dDEVICEWIDTHPOINTS=612 \
    -dDEVICEHEIGHTPOINTS=792 -sOutputFile="$2" -c "/pages $1 def" -f "$W/pages.ps"
}
mkdir -p "$W/in" "$W/out"
make_pdf 50 "$W/in/part.pdf"
MERGE=()
for i in $(seq -w 1 20); do cp "$W/in/part.pdf" "$W/in/Part $i.pdf"; MERGE+=("$W/in/Part $i.pdf"); done
make_pdf 50 "$W/in/Letter50.pdf"
make_pdf 200 "$W/in/Text200.pdf"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dFIXEDMEDIA -dDEVICEWIDTHPOINTS=612 \
  -dDEVICEHEIGHTPOINTS=792 -dAutoFilterColorImages=false -dColorImageFilter=/FlateEncode \
  -dDownsampleColorImages=false -sOutputFile="$W/in/Pictures30.pdf" -c "/pages 30 def" -f "$W/pictures.ps"
printf '\xff\xd8\xff\xe0 not a pdf' >"$W/in/NotAPdf.pdf"

# best <cleanup command> -- <command…>: "wall cpu", the shortest wall-clock time and the shortest
# processor time (user + system) of RUNS runs, in seconds. Processor time is the steadier figure
# on a busy machine.
best() {
  local clean=$1; shift 2
  local wall="" cpu="" w c
  for _ in $(seq "$RUNS"); do
    eval "$clean"
    /usr/bin/time -o "$W/time" -f '%e %U %S' "$@" >/dev/null 2>&1 || true
    read -r w c < <(tail -1 "$W/time" | awk '{ print $1, $2 + $3 }')
    if [ -z "$wall" ] || [ "$(echo "$w < $wall" | bc -l)" = 1 ]; then wall=$w; fi
    if [ -z "$cpu" ] || [ "$(echo "$c < $cpu" | bc -l)" = 1 ]; then cpu=$c; fi
  done
  echo "$wall $cpu"
}
clean_results() { find "$W/in" -mindepth 1 \( -name '* merged*' -o -name '* pages*' -o -name '*.txt' -o -name '*.jpg' \) -prune -exec rm -rf {} +; rm -rf "$W/out"/*; }

read -r startup startup_cpu < <(best clean_results -- "$Q" --run text "$W/in/NotAPdf.pdf")

row() {  # task peer-label "peer-wall peer-cpu" "quillaby-wall quillaby-cpu"
  awk -v task="$1" -v peer="$2" -v p="$3" -v q="$4" -v s="$startup" 'BEGIN {
    split(p, pp, " "); split(q, qq, " ")
    printf "| %s | %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", task, peer, pp[1], qq[1],
      qq[1] / pp[1], (qq[1] - s) / pp[1], pp[2], qq[2], qq[2] / pp[2] }'
}

echo "quillaby start-up (a --run that fails at once): ${startup} s wall, ${startup_cpu} s processor;"
echo "best of $RUNS runs; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| task | peer | peer wall s | quillaby wall s | ratio | ratio less start-up | peer cpu s | quillaby cpu s | cpu ratio |"
echo "|---|---|---|---|---|---|---|---|---|"
p=$(best clean_results -- qpdf --empty --pages "${MERGE[@]}" -- "$W/out/merged.pdf")
q=$(best clean_results -- "$Q" --run merge "${MERGE[@]}")
row "merge 20 × 50 pages" "qpdf --empty --pages" "$p" "$q"
p=$(best clean_results -- pdftoppm -r 144 -jpeg "$W/in/Letter50.pdf" "$W/out/page")
q=$(best clean_results -- "$Q" --run images "$W/in/Letter50.pdf")
row "images of 50 Letter pages" "pdftoppm -r 144 -jpeg" "$p" "$q"
p=$(best clean_results -- pdftoppm -r 144 -jpeg -jpegopt quality=90 "$W/in/Letter50.pdf" "$W/out/page")
row "images of 50 Letter pages" "same at our JPEG quality 90" "$p" "$q"
p=$(best clean_results -- pdftotext "$W/in/Text200.pdf" "$W/out/text.txt")
q=$(best clean_results -- "$Q" --run text "$W/in/Text200.pdf")
row "text of 200 pages" "pdftotext" "$p" "$q"
p=$(best clean_results -- pdftotext "$W/in/Pictures30.pdf" "$W/out/text.txt")
q=$(best clean_results -- "$Q" --run text "$W/in/Pictures30.pdf")
row "text of 30 pages of deflated pictures" "pdftotext" "$p" "$q"
