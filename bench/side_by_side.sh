# Shared by the video benchmarks: timing two commands side by side and printing table rows.
# Expects WORK (a scratch folder), RUNS (runs per command) and FF (the quiet ffmpeg command) to be set
# by the caller.

# A testsrc2 clip with a sine sound track, made once and kept in WORK; prints its path.
source_clip() {  # name size seconds
  local out="$WORK/$1.mp4"
  if [ ! -s "$out" ]; then
    echo "making $1 ($2, $3 s)…" >&2
    $FF -f lavfi -i "testsrc2=size=$2:rate=30:duration=$3" -f lavfi -i "sine=frequency=440:duration=$3" \
      -c:v libx264 -preset ultrafast -crf 16 -pix_fmt yuv420p -c:a aac -b:a 192k -shortest "$out"
  fi
  echo "$out"
}

once() {  # runs the command once, prints its wall time and its CPU time (user + system) in seconds
  rm -rf "$WORK/run"; mkdir -p "$WORK/run"
  # A caller's preparation for this command, outside the timing.
  if declare -F before_run >/dev/null; then before_run "$@"; fi
  local TIMEFORMAT='%R %U %S' line
  line=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk -v l="$line" 'BEGIN { split(l, f, " "); print f[1], f[2] + f[3] }'
}

# Times two commands (separated by --) in turns, RUNS times each, so that both meet the same load;
# prints the best wall and CPU times of the first, then of the second.
pair() {
  local left=() right=() side=left
  for arg in "$@"; do
    if [ "$arg" = "--" ]; then side=right; continue; fi
    if [ $side = left ]; then left+=("$arg"); else right+=("$arg"); fi
  done
  local a="" b="" t
  for _ in $(seq "$RUNS"); do
    t=$(once "${left[@]}"); a=$(best "$t" "$a")
    t=$(once "${right[@]}"); b=$(best "$t" "$b")
  done
  echo "$a $b"
}

best() {  # "wall cpu" of a run and the best so far (or empty): the smaller of each
  awk -v n="$1" -v m="$2" 'BEGIN { split(n, x, " "); if (m == "") { print x[1], x[2]; exit }
    split(m, y, " "); print (x[1] < y[1] ? x[1] : y[1]), (x[2] < y[2] ? x[2] : y[2]) }'
}

row() {  # label ours-wall ours-cpu ffmpeg-wall ffmpeg-cpu
  printf '| %s | %.2f | %.2f | %.2f× | %.2f | %.2f | %.2f× |\n' "$1" "$2" "$4" \
    "$(awk -v a="$2" -v b="$4" 'BEGIN { print a / b }')" "$3" "$5" "$(awk -v a="$3" -v b="$5" 'BEGIN { print a / b }')"
}
