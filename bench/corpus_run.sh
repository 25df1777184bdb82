#!/usr/bin/env bash
# Runs every conversion offered for each file of a corpus (a folder of other projects' test files)
# through `quillaby --run`, one run per file and action in a scratch folder of its own, and writes
# one line per run to OUT/runs.tsv:
#
#   corpus  file  action  outcome  detail
#
# outcome is one of
#   ok          status 0 and every result opens (images decode, PDFs open with the input's page
#               count, folders hold the pages, Word files are whole, text is UTF-8, media probe)
#   broken      status 0 but a result is missing, empty or does not open, or a video action's movie
#               holds no picture (detail says which)
#   refused     status 1 with a message that names the file
#   unnamed     status 1 with a message that does not name the file
#   crash       ended by a signal
#   hang        still running after the time limit (TIMEOUT seconds, default 120)
#   status-N    any other exit status
#   empty       status 0 but a document's result holds no word where the peer reads some
#   garbled     status 0 but a document's result holds U+FFFD where the peer's text holds none
# and "+leftover" is added when the run left anything beside the input and its results, or in its
# private temporary folder.
#
# A sixth column says what a peer tool does with the same file, where the script can tell:
#   images     "reads" (ImageMagick decodes it without a complaint), "warns" (it decodes it with a
#              complaint about something else than its pixels: stray bytes between header segments),
#              "damaged" (it decodes what it can but says the data is cut or corrupt), "refuses"
#   documents  "words=N", the number of words the peer reads (antiword for Word 97, the text of
#              the XML for Word and OpenDocument files less pictures' titles, the visible text of a
#              web page, RTF without its control words and the destinations no reader shows
#              (tables, pictures, objects' data), plain text as it is)
#   video      "frames=N" for the video actions (gif, the crops, a video's shrink): the pictures
#              FFmpeg's command line decodes from the first video track that is not a cover picture
#              (`ffmpeg -map 0:V:0 -f framemd5`, one line a frame), so a header's claims count for
#              nothing
#   sound      "samples=N" for the sound actions: the samples FFmpeg decodes from the first sound
#              track that end after the track's start (priming before it is no sound)
# so `--classes` tells a refusal of a file the peer decodes ("peer decodes frames") from one of a
# file it can't ("peer decodes no frame").
#
# Usage: bench/corpus_run.sh OUT CORPUS-NAME FOLDER [BUILD]
#        bench/corpus_run.sh --summary OUT        (counts per corpus, action and outcome)
#        bench/corpus_run.sh --classes OUT        (counts per file kind, outcome and peer judgement)
# JOBS (default 4) runs that many conversions side by side; ACTIONS (a space-separated list of ids)
# runs only those of the offered actions.
set -uo pipefail

if [ "${1:-}" = "--summary" ]; then
    awk -F'\t' '{ split($4, o, "+"); key = $1 "\t" $3 "\t" o[1]; n[key]++
                  if ($4 ~ /leftover/) n[$1 "\t" $3 "\tleftover"]++ }
                END { for (k in n) print k "\t" n[k] }' "$2/runs.tsv" | sort
    exit 0
fi
if [ "${1:-}" = "--classes" ]; then
    awk -F'\t' '{ split($4, o, "+"); peer = $6
                  kind = peer ~ /^words=/ ? "document" : peer ~ /^frames=/ ? "video" : \
                         peer ~ /^samples=/ ? "sound" : (peer == "" ? "other" : "image")
                  if (peer ~ /^words=/) peer = (peer == "words=0" ? "peer reads nothing" : "peer reads words")
                  else if (peer ~ /^frames=/) peer = (peer == "frames=0" ? "peer decodes no frame" : "peer decodes frames")
                  else if (peer ~ /^samples=/) peer = (peer == "samples=0" ? "peer decodes no sound" : "peer decodes sound")
                  else if (peer != "") peer = "peer " peer
                  n[kind "\t" o[1] "\t" peer]++ }
                END { for (k in n) print k "\t" n[k] }' "$2/runs.tsv" | sort
    exit 0
fi

out=$(realpath -m "$1")
corpus=$2
folder=$(realpath "$3")
build=$(realpath "${4:-build}")
quillaby=$build/stage/bin/quillaby
export QUILLABY_CORPUS_TIMEOUT=${TIMEOUT:-120}
mkdir -p "$out/work"

# One file and one action: prints the tsv line.
one() {
    local corpus=$1 src=$2 id=$3 out=$4 quillaby=$5 rel=$6
    local peer key judge=peer_judgement
    case $id in
    gif | 9x16 | 4x5 | 1x1) judge=peer_frames ;;
    shrink) [ -n "$(peer_judgement "$src" kind)" ] || judge=peer_frames ;;
    mp3 | wav | m4a | flac | aiff) judge=peer_samples ;;
    esac
    key=$(printf '%s %s' "$judge" "$src" | md5sum | cut -c1-32)
    # Judged once per file and kind of job, whichever of its runs comes first.
    if [ -f "$out/peers/$key" ]; then
        peer=$(cat "$out/peers/$key")
    else
        peer=$($judge "$src")
        mkdir -p "$out/peers" && printf '%s' "$peer" >"$out/peers/$key"
    fi
    local dir
    dir=$(mktemp -d "$out/work/run.XXXXXX")
    mkdir -p "$dir/in" "$dir/tmp" "$dir/home/Downloads" "$dir/config"
    local name
    name=$(basename "$src")
    cp -- "$src" "$dir/in/$name"
    local status
    (cd "$dir" && env -u QUILLABY_PROGRESS_FD TMPDIR="$dir/tmp" HOME="$dir/home" \
        XDG_CONFIG_HOME="$dir/config" XDG_DOWNLOAD_DIR="$dir/home/Downloads" \
        timeout -k 5 "$QUILLABY_CORPUS_TIMEOUT" "$quillaby" --run "$id" "$dir/in/$name" \
        >"$dir/stdout" 2>"$dir/stderr")
    status=$?
    local outcome detail=""
    if [ $status -eq 124 ] || [ $status -eq 137 ]; then
        outcome=hang
    elif [ $status -gt 128 ]; then
        outcome=crash
        detail="signal $((status - 128)): $(tail -c 200 "$dir/stderr" | tr '\n\t' '  ')"
    elif [ $status -eq 1 ]; then
        detail=$(sed -n 's/^FAILED: //p' "$dir/stdout" | head -1)
        if [[ "$detail" == *"$name"* ]]; then outcome=refused; else outcome=unnamed; fi
    elif [ $status -eq 0 ]; then
        outcome=ok
        local problems=""
        while IFS= read -r result; do
            [ -n "$result" ] || continue
            local why
            why=$(check_result "$dir/in/$name" "$result")
            [ -n "$why" ] && problems+="$(basename "$result"): $why; "
        done <"$dir/stdout"
        [ -s "$dir/stdout" ] || problems="no result; "
        if [ -n "$problems" ]; then
            outcome=broken
            detail=$problems
        elif [[ "$peer" == words=* ]]; then
            read -r outcome detail < <(judge_text "$dir/stdout" "${peer#words=}" "$src")
            [ -n "$outcome" ] || outcome=ok
        fi
    else
        outcome=status-$status
        detail=$(head -c 200 "$dir/stdout" | tr '\n\t' '  ')
    fi
    # Anything beside the input and the printed results, or in the private temporary folder.
    local extra
    extra=$(cd "$dir/in" && find . -mindepth 1 -maxdepth 1 ! -name "$name" -print | sed 's|^\./||' |
        while IFS= read -r f; do grep -qxF "$dir/in/$f" "$dir/stdout" || echo "$f"; done)
    extra+=$(cd "$dir/tmp" && find . -mindepth 1 -maxdepth 1 -print | sed 's|^\./|tmp/|')
    extra+=$(cd "$dir/home/Downloads" && find . -mindepth 1 -maxdepth 1 -print | sed 's|^\./|Downloads/|')
    if [ -n "$extra" ]; then
        outcome+="+leftover"
        detail+=" [left: $(echo "$extra" | tr '\n' ' ')]"
    fi
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$corpus" "$rel" "$id" "$outcome" "$(echo "$detail" | tr '\t\n' '  ')" "$peer"
    rm -rf "$dir"
}

# Prints why a result does not open, or nothing.
check_result() {
    local input=$1 result=$2
    [ -e "$result" ] || { echo "missing"; return; }
    if [ -d "$result" ]; then
        local n pages
        n=$(find "$result" -type f | wc -l)
        [ "$n" -gt 0 ] || { echo "empty folder"; return; }
        pages=$(timeout 60 pdfinfo "$input" 2>/dev/null | awk '/^Pages:/ {print $2}')
        [ -n "$pages" ] && [ "$n" -ne "$pages" ] && echo "$n images for $pages pages"
        find "$result" -type f -print0 | while IFS= read -r -d '' f; do
            vips avg "$f" >/dev/null 2>&1 || { echo "$(basename "$f") does not decode"; break; }
        done
        return
    fi
    [ -s "$result" ] || { echo "empty file"; return; }
    local ext=${result##*.}
    case "${ext,,}" in
    jpg | png | heic | avif | tiff | tif | webp)
        vips avg "$result" >/dev/null 2>&1 || echo "does not decode"
        ;;
    pdf)
        local pages inpages
        pages=$(timeout 60 pdfinfo "$result" 2>/dev/null | awk '/^Pages:/ {print $2}')
        [ -n "$pages" ] && [ "$pages" -gt 0 ] || { echo "poppler cannot open it"; return; }
        if [ "${input##*.}" = pdf ] || [ "${input##*.}" = PDF ]; then
            inpages=$(timeout 60 pdfinfo "$input" 2>/dev/null | awk '/^Pages:/ {print $2}')
            [ -n "$inpages" ] && [ "$inpages" != "$pages" ] && echo "$pages pages of $inpages"
        fi
        ;;
    docx)
        python3 - "$result" <<'EOF' || echo "not a whole Word file"
import sys, zipfile, xml.dom.minidom
z = zipfile.ZipFile(sys.argv[1])
xml.dom.minidom.parseString(z.read("word/document.xml"))
EOF
        ;;
    txt)
        iconv -f UTF-8 -t UTF-8 "$result" >/dev/null 2>&1 || echo "not UTF-8"
        ;;
    mp4 | gif | mp3 | wav | m4a | flac | aiff)
        local d
        d=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$result" 2>/dev/null)
        awk -v d="$d" 'BEGIN { exit !(d + 0 > 0) }' || { echo "no duration ($d)"; return; }
        # A video action's movie holds pictures: its sound alone is an empty result.
        if [[ "$result" =~ \ (9x16|4x5|1x1|small)(\ [0-9]+)?\.mp4$ ]] &&
            [ -z "$(ffprobe -v error -select_streams V:0 -show_entries stream=index -of csv=p=0 "$result" 2>/dev/null)" ]; then
            echo "no picture"
            return
        fi
        # A GIF or a crop lasts no longer than the input's decoded frames and sound: a longer one
        # pads with a frozen frame.
        if [ "${ext,,}" = gif ] || [[ "$result" =~ \ (9x16|4x5|1x1)(\ [0-9]+)?\.mp4$ ]]; then
            local reach
            reach=$(timeout 120 ffprobe -v error -show_entries frame=best_effort_timestamp_time,pkt_duration_time \
                -of csv=p=0 "$input" 2>/dev/null | awk -F, '$1 != "N/A" && $1 != "" {
                    s = $1 + 0; e = s + ($2 == "N/A" ? 0 : $2); if (n++ == 0 || s < lo) lo = s; if (e > hi) hi = e }
                    END { if (n) print hi - lo }')
            [ -n "$reach" ] && awk -v d="$d" -v r="$reach" 'BEGIN { exit !(d > r + 0.25) }' &&
                echo "frozen tail: lasts $d s, the input decodes to $reach s"
        fi
        ;;
    esac
}
# ---- Peers for images and documents -------------------------------------------------------------

# What a peer tool makes of the file (see the header), or nothing for other kinds. With a second
# argument, only whether the file is a picture or a document (non-empty) or not (empty).
peer_judgement() {
    local src=$1
    case "${src##*.}" in
    jpg | jpeg | JPG | JPEG | jfif | png | PNG | gif | bmp | tif | tiff | webp | tga | ppm | pgm | pbm | pcx | ico | sgi | psd | dds | qoi)
        [ -z "${2:-}" ] || { echo image; return; }
        local complaint
        if ! timeout 60 convert "$src[0]" null: >/dev/null 2>&1; then
            echo refuses
        elif complaint=$(timeout 60 convert -regard-warnings "$src[0]" null: 2>&1 >/dev/null); then
            echo reads
        elif grep -qiE 'premature end|truncat|bad huffman|corrupt image|insufficient image data|must resync|unexpected end|incomplete|short read' <<<"$complaint"; then
            echo damaged
        else
            echo warns
        fi
        ;;
    doc | DOC | docx | odt | html | htm | rtf | txt | md)
        [ -z "${2:-}" ] || { echo document; return; }
        echo "words=$(peer_text "$src" | wc -w)"
        ;;
    pdf | PDF) [ -z "${2:-}" ] || echo document ;;
    esac
}

# ---- Peers for video and sound ------------------------------------------------------------------

# "frames=N": the pictures FFmpeg decodes from the first video track that is not a cover picture.
# framemd5 prints one line a decoded frame after its '#' header; a file still decoding after the
# time limit counts what it decoded by then.
peer_frames() {
    echo "frames=$(timeout 120 ffmpeg -nostdin -v error -i "$1" -map 0:V:0 -f framemd5 - 2>/dev/null |
        grep -vc '^#')"
}

# "samples=N": the samples FFmpeg decodes from the first sound track that end after the track's
# start time, so an encoder's priming before the start does not count as sound.
peer_samples() {
    local n
    n=$(timeout 120 ffprobe -v error -select_streams a:0 -of json \
        -show_entries stream=start_time,sample_rate:frame=best_effort_timestamp_time,nb_samples "$1" \
        2>/dev/null | python3 -c '
import json, sys
try:
    d = json.load(sys.stdin)
except Exception:
    print(0); sys.exit()
st = (d.get("streams") or [{}])[0]
start = st.get("start_time", "N/A")
start = float(start) if start not in ("N/A", "", None) else 0.0
rate = int(st.get("sample_rate", "0") or 0)
n = 0
for f in d.get("frames", []):
    t, k = f.get("best_effort_timestamp_time", "N/A"), int(f.get("nb_samples", 0))
    if t == "N/A" or rate <= 0 or float(t) + k / rate > start + 1e-6:
        n += k
print(n)')
    echo "samples=${n:-0}"
}

# The peer's text of a document.
peer_text() {
    local src=$1
    case "${src##*.}" in
    doc | DOC) timeout 60 antiword -w 0 -- "$src" 2>/dev/null ;;
    txt | md) cat -- "$src" ;;
    *)
        timeout 60 python3 - "$src" <<'EOF' 2>/dev/null
import email, email.policy, html.parser, io, posixpath, re, sys, zipfile

def html_text(data):
    class Text(html.parser.HTMLParser):
        skip = 0
        out = []
        def handle_starttag(self, tag, attrs):
            if tag in ("script", "style", "title"): self.skip += 1
        def handle_endtag(self, tag):
            if tag in ("script", "style", "title") and self.skip: self.skip -= 1
        def handle_data(self, data):
            if not self.skip: self.out.append(data)
    p = Text(convert_charrefs=True)
    p.out = []
    p.feed(data.decode("latin-1") if isinstance(data, bytes) else data)
    return " ".join(p.out)

def rtf_text(t):
    # Groups are followed to any depth: a destination marked \\* or named below (tables, pictures,
    # embedded objects' data) is left out whole, \\binN skips its bytes, escapes count as letters.
    hidden = {b"fonttbl", b"colortbl", b"stylesheet", b"info", b"pict", b"objdata", b"objclass",
              b"listtable", b"listoverridetable", b"fldinst", b"themedata", b"datastore",
              b"latentstyles", b"rsidtbl", b"revtbl", b"xmlnstbl", b"generator", b"pgdsctbl",
              b"filetbl", b"colorschememapping", b"pntxtb", b"pntxta", b"pnseclvl", b"list",
              b"listoverride"}
    out, skip, first, i, n = [], [False], False, 0, len(t)
    while i < n:
        c = t[i:i + 1]
        if c == b"{":
            skip.append(skip[-1]); first = True; i += 1; continue
        if c == b"}":
            if len(skip) > 1: skip.pop()
            first = False; out.append(" "); i += 1; continue
        if c == b"\\":
            m = re.match(rb"\\([a-zA-Z]{1,32})(-?[0-9]+)? ?", t[i:i + 48])
            if m:
                word = m.group(1)
                if word == b"bin":
                    i += m.end() + max(0, int(m.group(2) or 0)); continue
                if first and word in hidden: skip[-1] = True
                if word in (b"u",) and not skip[-1]: out.append("x")
                first = False; out.append(" "); i += m.end(); continue
            if t[i + 1:i + 2] == b"*":
                if first: skip[-1] = True
                i += 2; continue
            if t[i + 1:i + 2] == b"'":
                if not skip[-1]: out.append("x")
                i += 4; first = False; continue
            i += 2; first = False; out.append(" "); continue
        first = False
        if not skip[-1] and c not in (b"\r", b"\n"): out.append(c.decode("latin-1"))
        i += 1
    return "".join(out)

def mht_text(data):
    # A web archive: the text of its HTML parts, decoded as their headers say.
    out = []
    for part in email.message_from_bytes(data, policy=email.policy.compat32).walk():
        if part.get_content_type() in ("text/html", "application/xhtml+xml"):
            out.append(html_text(part.get_payload(decode=True) or b""))
        elif part.get_content_type() == "text/plain":
            out.append((part.get_payload(decode=True) or b"").decode("latin-1"))
    return " ".join(out)

def docx_text(z, depth=0):
    # The runs' text, and the text of the other-format chunks the body shows where it names them.
    xml = z.read("word/document.xml").decode("utf-8", "replace")
    out = re.findall(r"<w:t(?:\s[^>]*)?>([^<]*)</w:t>", xml)
    chunks = re.findall(r"<w:altChunk\b[^>]*\br:id=\"([^\"]*)\"", xml)
    if chunks and depth < 4:
        names = set(z.namelist())
        rels = z.read("word/_rels/document.xml.rels").decode("utf-8", "replace") \
            if "word/_rels/document.xml.rels" in names else ""
        targets = {}
        for rel in re.findall(r"<Relationship\b[^>]*>", rels):
            i, t = re.search(r'\bId="([^"]*)"', rel), re.search(r'\bTarget="([^"]*)"', rel)
            if i and t:
                targets[i.group(1)] = t.group(1)
        types = z.read("[Content_Types].xml").decode("utf-8", "replace") \
            if "[Content_Types].xml" in names else ""
        for rid in chunks:
            target = targets.get(rid, "")
            name = target.lstrip("/") if target.startswith("/") else posixpath.normpath("word/" + target)
            if name not in names:
                continue
            m = re.search(r'PartName="/' + re.escape(name) + r'"\s+ContentType="([^"]*)"', types)
            kind = (m.group(1) if m else "").lower()
            ext = name.rsplit(".", 1)[-1].lower()
            data = z.read(name)
            try:
                if "html" in kind or ext in ("html", "htm", "xhtml"):
                    out.append(html_text(data))
                elif "rfc822" in kind or ext in ("mht", "mhtml"):
                    out.append(mht_text(data))
                elif "rtf" in kind or ext == "rtf":
                    out.append(rtf_text(data))
                elif kind == "text/plain" or ext == "txt":
                    out.append(data.decode("utf-8", "replace"))
                elif "wordprocessingml" in kind or ext in ("docx", "docm", "dotx"):
                    out.append(docx_text(zipfile.ZipFile(io.BytesIO(data)), depth + 1))
            except Exception:
                pass
    return " ".join(out)

src = sys.argv[1]
ext = src.rsplit(".", 1)[-1].lower()
if ext == "docx":
    print(docx_text(zipfile.ZipFile(src)))
elif ext == "odt":
    xml = zipfile.ZipFile(src).read("content.xml").decode("utf-8", "replace")
    # A picture's title and description show only when it can't be shown.
    body = re.sub(r"<svg:(title|desc)>.*?</svg:\1>", " ", xml[xml.find("<office:body"):], flags=re.S)
    print(re.sub(r"<[^>]+>", " ", body))
elif ext in ("html", "htm"):
    print(html_text(open(src, "rb").read()))
elif ext == "rtf":
    print(rtf_text(open(src, "rb").read()))
EOF
        ;;
    esac
}

# For a document run that succeeded: "empty" or "garbled" and why, or nothing.
judge_text() {
    local results=$1 peer_words=$2 src=$3 words=0 fffd=0 result text
    while IFS= read -r result; do
        [ -f "$result" ] || continue
        case "${result##*.}" in
        txt) text=$(cat -- "$result") ;;
        pdf) text=$(timeout 60 pdftotext -q "$result" - 2>/dev/null) ;;
        docx) text=$(unzip -p "$result" word/document.xml 2>/dev/null | sed 's/<[^>]*>/ /g') ;;
        *) continue ;;
        esac
        words=$((words + $(printf '%s' "$text" | wc -w)))
        fffd=$((fffd + $(printf '%s' "$text" | grep -o $'\xef\xbf\xbd' | wc -l)))
    done <"$results"
    if [ "$peer_words" -gt 0 ] && [ "$words" -eq 0 ]; then
        echo "empty no words where the peer reads $peer_words"
    elif [ "$fffd" -gt 0 ] && ! peer_text "$src" | grep -q $'\xef\xbf\xbd'; then
        echo "garbled $fffd U+FFFD"
    fi
}

export -f one check_result peer_judgement peer_text judge_text peer_frames peer_samples

# The actions offered for a file: its kind's list from the unknown-id line.
offered() {
    env XDG_CONFIG_HOME=/nonexistent "$quillaby" --run '?' "$1" 2>/dev/null |
        sed -n "s/^no action '?'. available: //p" | tr -d ' ' | tr ',' '\n'
}

cd "$folder" || exit 1
find . -type f ! -path './.git/*' -print0 | sort -z | while IFS= read -r -d '' f; do
    f=${f#./}
    for id in $(offered "$folder/$f"); do
        [ -z "${ACTIONS:-}" ] || [[ " $ACTIONS " == *" $id "* ]] || continue
        printf '%s\0%s\0%s\0%s\0%s\0%s\0' "$corpus" "$folder/$f" "$id" "$out" "$quillaby" "$f"
    done
done | xargs -0 -n 6 -P "${JOBS:-4}" bash -c 'one "$@"' _ >>"$out/runs.tsv"
rmdir "$out/work" 2>/dev/null || true
rm -rf "$out/peers"
