#!/usr/bin/env bash
# Word recall of the "text" action against pandoc over a folder of documents (for example pandoc's
# own test folder): each .docx, .odt, .rtf and .html file is converted by `quillaby --run text` and
# by `pandoc -t plain`, and the recall is the share of pandoc's words (as a multiset, case-folded)
# that our text holds too. Prints a Markdown table per format and the files that lose most. A second
# column folds compatibility forms first (NFKC: pandoc writes a raised 2 as "²", a ligature "ﬁ" is
# "fi"), so that styling rendered as other characters does not count as a lost word.
#   bash bench/document_recall.sh [build folder] CORPUS [worst files to list]
# RECALL_KEEP=DIR keeps both texts of every file there (DIR/<name>.ours.txt, DIR/<name>.pandoc.txt).
# RECALL_LIBREOFFICE=1 measures the Word, OpenDocument and RTF files against LibreOffice's text
# export too (DIR/<name>.libreoffice.txt), a reference without pandoc's own ways (alternative texts
# of pictures, "[1]" note marks, "x^(2)"); files LibreOffice reads as plain text are left out of it.
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
CORPUS=$(cd "${2:?a folder of documents}" && pwd)
WORST=${3:-15}
Q="$BUILD/stage/bin/quillaby"
command -v pandoc >/dev/null || { echo "pandoc is not installed" >&2; exit 1; }
WORK=$(mktemp -d /tmp/quillaby-recall.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config"
KEEP=${RECALL_KEEP:-$WORK/texts}
mkdir -p "$KEEP"

# One file: both texts under a name made of its path in the corpus, then a line of the list.
convert_one() {
  local file=$1 rel=${1#"$CORPUS"/} key dir out
  key=${rel//\//__}
  dir=$(mktemp -d "$WORK/run.XXXXXX")
  cp "$file" "$dir/"
  if out=$(cd "$dir" && timeout 120 "$Q" --run text "$dir/$(basename "$file")" 2>/dev/null) &&
    [ -f "$out" ]; then
    cp "$out" "$KEEP/$key.ours.txt"
  else
    : >"$KEEP/$key.ours.txt"
    echo "$rel: ${out:-no output}" >>"$WORK/failures"
  fi
  timeout 120 pandoc -t plain --wrap=none "$file" -o "$KEEP/$key.pandoc.txt" 2>/dev/null ||
    : >"$KEEP/$key.pandoc.txt"
  rm -rf "$dir"
  printf '%s\t%s\n' "$rel" "$key" >>"$WORK/list"
}
export -f convert_one
export Q CORPUS WORK KEEP

find "$CORPUS" -type f \( -iname '*.docx' -o -iname '*.odt' -o -iname '*.rtf' -o -iname '*.html' \
  -o -iname '*.htm' \) -print0 | sort -z | xargs -0 -P 4 -I{} bash -c 'convert_one "$1"' _ {}

if [ -n "${RECALL_LIBREOFFICE:-}" ]; then
  command -v soffice >/dev/null || { echo "LibreOffice is not installed" >&2; exit 1; }
  mkdir -p "$WORK/lo-in" "$WORK/lo-out"
  # One name per file that keeps its extension, so that LibreOffice knows the format.
  while IFS=$'\t' read -r rel key; do
    ext=${rel##*.}
    case ${ext,,} in docx | odt | rtf) cp "$CORPUS/$rel" "$WORK/lo-in/${key//./_}.$ext" ;; esac
  done <"$WORK/list"
  if compgen -G "$WORK/lo-in/*" >/dev/null; then
    timeout 1800 soffice -env:UserInstallation=file://"$WORK/lo-profile" --headless \
      --convert-to "txt:Text (encoded):UTF8" --outdir "$WORK/lo-out" "$WORK"/lo-in/* >/dev/null 2>&1 || true
  fi
  while IFS=$'\t' read -r rel key; do
    [ -f "$WORK/lo-out/${key//./_}.txt" ] && cp "$WORK/lo-out/${key//./_}.txt" "$KEEP/$key.libreoffice.txt"
  done <"$WORK/list"
fi

python3 - "$WORK/list" "$KEEP" "$WORST" <<'EOF'
import collections, os, re, sys, unicodedata

listing, keep, worst = sys.argv[1], sys.argv[2], int(sys.argv[3])
def words(path, fold=False):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    if fold:
        text = unicodedata.normalize("NFKC", text)
    return collections.Counter(re.findall(r"\w+", text.casefold()))

def recall(theirs, ours):
    return sum(theirs.values()), sum(min(n, ours[w]) for w, n in theirs.items())

per_format = collections.defaultdict(lambda: [0, 0, 0, 0, 0])
rows = []
for line in sorted(open(listing, encoding="utf-8")):
    rel, key = line.rstrip("\n").split("\t")
    theirs = words(os.path.join(keep, key + ".pandoc.txt"))
    ours = words(os.path.join(keep, key + ".ours.txt"))
    total, found = recall(theirs, ours)
    folded_total, folded_found = recall(words(os.path.join(keep, key + ".pandoc.txt"), True),
                                        words(os.path.join(keep, key + ".ours.txt"), True))
    fmt = os.path.splitext(rel)[1].lower().lstrip(".")
    fmt = "html" if fmt == "htm" else fmt
    entry = per_format[fmt]
    entry[0] += 1; entry[1] += total; entry[2] += found
    entry[3] += folded_total; entry[4] += folded_found
    missing = sorted(((n - ours[w], w) for w, n in theirs.items() if n > ours[w]), reverse=True)
    rows.append((total - found, rel, total, found, missing[:8]))

print("| format | files | pandoc words | found | recall | recall, NFKC |")
print("|---|---:|---:|---:|---:|---:|")
sums = [0, 0, 0, 0, 0]
def row(name, files, total, found, folded_total, folded_found):
    print(f"| {name} | {files} | {total} | {found} | {found / max(total, 1):.4f} |"
          f" {folded_found / max(folded_total, 1):.4f} |")
for fmt in sorted(per_format):
    row(fmt, *per_format[fmt])
    sums = [a + b for a, b in zip(sums, per_format[fmt])]
row("all", *sums)

# Against LibreOffice's text export, where it was asked for and read the file as a document.
per_format_lo = collections.defaultdict(lambda: [0, 0, 0])
for line in sorted(open(listing, encoding="utf-8")):
    rel, key = line.rstrip("\n").split("\t")
    path = os.path.join(keep, key + ".libreoffice.txt")
    if not os.path.exists(path):
        continue
    with open(path, encoding="utf-8-sig", errors="replace") as f:
        if f.read(2) == "{\\":
            continue  # an RTF fragment LibreOffice took for plain text
    theirs = words(path, True)
    total, found = recall(theirs, words(os.path.join(keep, key + ".ours.txt"), True))
    entry = per_format_lo[os.path.splitext(rel)[1].lower().lstrip(".")]
    entry[0] += 1; entry[1] += total; entry[2] += found
if per_format_lo:
    print()
    print("| format | files | LibreOffice words | found | recall, NFKC |")
    print("|---|---:|---:|---:|---:|")
    lo_sums = [0, 0, 0]
    for fmt in sorted(per_format_lo):
        files, total, found = per_format_lo[fmt]
        print(f"| {fmt} | {files} | {total} | {found} | {found / max(total, 1):.4f} |")
        lo_sums = [a + b for a, b in zip(lo_sums, per_format_lo[fmt])]
    print(f"| all | {lo_sums[0]} | {lo_sums[1]} | {lo_sums[2]} | {lo_sums[2] / max(lo_sums[1], 1):.4f} |")
print()
print("| file | words lost | recall | most lost |")
print("|---|---:|---:|---|")
for lost, rel, total, found, missing in sorted(rows, reverse=True)[:worst]:
    if lost == 0:
        break
    most = ", ".join(f"{w}×{n}" for n, w in missing)
    print(f"| {rel} | {lost} | {found / max(total, 1):.3f} | {most} |")
EOF
if [ -s "$WORK/failures" ]; then
  echo
  echo "Failed conversions:"
  sort "$WORK/failures"
fi
