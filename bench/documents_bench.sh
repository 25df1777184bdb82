#!/usr/bin/env bash
# Document conversion, side by side with the tools a user would reach for: LibreOffice for PDFs
# and pandoc for Word and plain text, each only where installed. Prints a Markdown table of the
# best of three wall-clock times.
#   bash bench/documents_bench.sh [build folder]
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
Q="$BUILD/stage/bin/quillaby"
WORK=$(mktemp -d /tmp/quillaby-documents-bench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config"

words=(lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut labore
       et dolore magna aliqua enim ad minim veniam quis nostrud exercitation ullamco laboris nisi aliquip)

# Plain text of about N bytes, lines of 5 to 25 words.
make_text() {
  awk -v size="$2" -v list="${words[*]}" 'BEGIN {
    srand(7); n = split(list, w, " "); total = 0
    while (total < size) {
      k = 5 + int(rand() * 21); line = ""
      for (i = 0; i < k; i++) line = line (i ? " " : "") w[1 + int(rand() * n)]
      print line; total += length(line) + 1
    } }' > "$1"
}

# A styled RTF of about 100 A4 pages: headings, bold and italic runs, centred lines.
make_rtf() {
  awk -v list="${words[*]}" 'BEGIN {
    srand(11); n = split(list, w, " ")
    print "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Serif;}{\\f1 DejaVu Sans;}}{\\colortbl;\\red200\\green30\\blue30;}"
    for (p = 1; p <= 1080; p++) {
      if (p % 25 == 1) printf "\\pard\\qc\\f1\\fs32\\b Section %d\\b0\\par\n", (p + 24) / 25
      printf "\\pard\\qj\\f0\\fs24 "
      for (i = 0; i < 45; i++) {
        word = w[1 + int(rand() * n)]
        if (i % 11 == 3) word = "{\\b " word "}"; else if (i % 13 == 5) word = "{\\i\\cf1 " word "}"
        printf "%s ", word
      }
      print "\\par"
    }
    print "}" }' > "$1"
}

# Best of three runs, in seconds; "failed" when the command fails. `prepare` (a function of the
# command's arguments, if set) runs before each run, outside the timing.
prepare=""
best() {
  local best="" t
  for _ in 1 2 3; do
    rm -f "$WORK"/out/* 2>/dev/null || true
    if [ -n "$prepare" ]; then "$prepare" "$@"; fi
    local start end
    start=$(date +%s.%N)
    if ! "$@" >/dev/null 2>&1; then echo "failed"; return; fi
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  printf "%.2f s" "$best"
}

# Quillaby writes beside its input and never over a file, so each run starts from a fresh copy,
# made before the clock starts.
fresh_copy() {  # quillaby action input
  local dir="$WORK/q"; rm -rf "$dir"; mkdir -p "$dir"; cp -r "$3" "$dir/"
}
quillaby() {  # action input
  "$Q" --run "$1" "$WORK/q/$(basename "$2")"
}

mkdir -p "$WORK/out"
make_text "$WORK/text-1mb.txt" 1048576
make_text "$WORK/text-5mb.txt" 5242880
make_rtf "$WORK/styled.rtf"
"$Q" --run word "$WORK/styled.rtf" >/dev/null
mv "$WORK/styled.docx" "$WORK/report-100p.docx"
cp "$WORK/text-1mb.txt" "$WORK/notes.md"
pages=$(fresh_copy quillaby pdf "$WORK/report-100p.docx" && quillaby pdf "$WORK/report-100p.docx" >/dev/null && pdfinfo "$WORK/q/report-100p.pdf" | awk '/^Pages/ {print $2}')

have() { command -v "$1" >/dev/null 2>&1; }
office="" ; have libreoffice && office=libreoffice ; [ -z "$office" ] && have soffice && office=soffice

echo "| job | Quillaby | LibreOffice (headless) | pandoc |"
echo "|---|---|---|---|"
row() {  # title, quillaby action, input, pandoc target ("" for none)
  local q lo pd
  prepare=fresh_copy; q=$(best quillaby "$2" "$3"); prepare=""
  if [ "$2" = pdf ] && [ -n "$office" ]; then
    lo=$(best "$office" --headless --convert-to pdf --outdir "$WORK/out" "$3")
  elif [ "$2" = pdf ]; then lo="not installed"; else lo="—"; fi
  if [ -n "$4" ] && have pandoc; then
    # Plain text is pandoc's "plain" writer; left to the extension it would write Markdown.
    local to=(); [ "$4" = txt ] && to=(-t plain)
    pd=$(best pandoc "${to[@]}" -o "$WORK/out/result.$4" "$3")
  elif [ -n "$4" ]; then pd="not installed"; else pd="—"; fi
  echo "| $1 | $q | $lo | $pd |"
}
row "DOCX, $pages pages → PDF" pdf "$WORK/report-100p.docx" ""
row "text, 1 MB → PDF" pdf "$WORK/text-1mb.txt" ""
row "text, 5 MB → PDF" pdf "$WORK/text-5mb.txt" ""
row "DOCX, $pages pages → plain text" text "$WORK/report-100p.docx" txt
row "Markdown, 1 MB → DOCX" word "$WORK/notes.md" docx
row "RTF, $pages pages → DOCX" word "$WORK/styled.rtf" docx
