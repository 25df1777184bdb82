#!/usr/bin/env bash
# Sound conversion side by side with the tools a user would reach for: a 10-minute WAV to MP3, M4A
# and FLAC, and the sound of a 5-minute 1080p video to MP3, through `quillaby --run` (the bundle's
# afconvert helper and LAME) and through ffmpeg (and lame alone for MP3) at the same settings:
# MP3 192 kbit/s with LAME's -h (ffmpeg's compression_level 2), AAC 192 kbit/s, FLAC defaults.
#   bash bench/sound_bench.sh [build-dir]
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
RUNS=${RUNS:-3}
QUILLABY=$BUILD/stage/bin/quillaby
WORK=$(mktemp -d /tmp/quillaby-sound-bench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# Quillaby reads its settings from here: the defaults (soundQuality 1: MP3 192, AAC 192).
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME" "$WORK/in" "$WORK/peer"

echo "Making the inputs…" >&2
ffmpeg -nostdin -v error -f lavfi -i "anoisesrc=color=pink:amplitude=0.25:sample_rate=44100:duration=600" \
  -f lavfi -i "sine=frequency=330:sample_rate=44100:duration=600" \
  -filter_complex "[0][1]amix=inputs=2,aformat=channel_layouts=stereo" -c:a pcm_s16le "$WORK/in/Long.wav"
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=300" \
  -f lavfi -i "anoisesrc=color=pink:amplitude=0.25:sample_rate=48000:duration=300" \
  -c:v libx264 -preset ultrafast -crf 30 -pix_fmt yuv420p -c:a aac -b:a 160k -ac 2 "$WORK/in/Film.mp4"

# The machine may be shared: runs of the tools being compared take turns, and each cell gives the
# median wall time and the median CPU time (user + system, children included) over RUNS turns.
measure() { # name, result to remove afterwards, command…: appends "wall cpu" to $WORK/times/name
  local name=$1 clean=$2 line
  shift 2
  line=$( { TIMEFORMAT='%R %U %S'; time "$@" >/dev/null 2>&1; } 2>&1 ) || { echo "failed: $*" >&2; exit 1; }
  rm -f "$clean"
  echo "$line" | awk '{printf "%s %.2f\n", $1, $2 + $3}' >>"$WORK/times/$name"
}

median() { # name, column (1 wall, 2 cpu)
  sort -g -k"$2" "$WORK/times/$1" | awk -v c="$2" '{a[NR]=$c} END {printf "%.2f", a[int((NR+1)/2)]}'
}

cell() { [ -s "$WORK/times/$1" ] && printf '%s / %s' "$(median "$1" 1)" "$(median "$1" 2)" || printf -- '-'; }

ratio() { # ours, peers…: ours ÷ fastest peer, by wall and by CPU
  local ours=$1 best
  shift
  for col in 1 2; do
    best=$(for p in "$@"; do median "$p" $col; echo; done | sort -g | head -1)
    awk -v a="$(median "$ours" $col)" -v b="$best" 'BEGIN {printf "%.2f× ", a / b}'
  done
}

row() { # task, ours, ffmpeg, lame-or-empty
  local peers=("$3")
  [ -n "$4" ] && peers+=("$4")
  printf '| %s | %s | %s | %s | %s|\n' "$1" "$(cell "$2")" "$(cell "$3")" "$( [ -n "$4" ] && cell "$4" || echo -)" \
    "$(ratio "$2" "${peers[@]}")"
}

mkdir -p "$WORK/times"
WAV=$WORK/in/Long.wav
FILM=$WORK/in/Film.mp4
for turn in $(seq "$RUNS"); do
  echo "Turn $turn of $RUNS…" >&2
  measure mp3.ours "$WORK/in/Long.mp3" "$QUILLABY" --run mp3 "$WAV"
  measure mp3.ffmpeg "$WORK/peer/a.mp3" ffmpeg -nostdin -v error -i "$WAV" -c:a libmp3lame -b:a 192k -compression_level 2 "$WORK/peer/a.mp3"
  measure mp3.lame "$WORK/peer/b.mp3" lame --silent -h -b 192 "$WAV" "$WORK/peer/b.mp3"
  measure m4a.ours "$WORK/in/Long.m4a" "$QUILLABY" --run m4a "$WAV"
  measure m4a.ffmpeg "$WORK/peer/a.m4a" ffmpeg -nostdin -v error -i "$WAV" -c:a aac -b:a 192k "$WORK/peer/a.m4a"
  measure flac.ours "$WORK/in/Long.flac" "$QUILLABY" --run flac "$WAV"
  measure flac.ffmpeg "$WORK/peer/a.flac" ffmpeg -nostdin -v error -i "$WAV" -c:a flac "$WORK/peer/a.flac"
  measure film.ours "$WORK/in/Film.mp3" "$QUILLABY" --run mp3 "$FILM"
  measure film.ffmpeg "$WORK/peer/c.mp3" ffmpeg -nostdin -v error -i "$FILM" -vn -c:a libmp3lame -b:a 192k -compression_level 2 "$WORK/peer/c.mp3"
done

echo "Each cell: median wall s / median CPU s (user + system) over $RUNS turns; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
echo
echo "| task | quillaby --run | ffmpeg | lame | quillaby ÷ fastest peer (wall, CPU) |"
echo "|---|---|---|---|---|"
row "10-min WAV → MP3 (192 kbit/s, -h)" mp3.ours mp3.ffmpeg mp3.lame
row "10-min WAV → M4A (AAC 192 kbit/s)" m4a.ours m4a.ffmpeg ""
row "10-min WAV → FLAC" flac.ours flac.ffmpeg ""
row "5-min 1080p video → MP3" film.ours film.ffmpeg ""
