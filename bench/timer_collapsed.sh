#!/usr/bin/env bash
# Runs bench/timer_collapsed (built in build/bench) on a private X server: the application's CPU with
# the countdown stopped and then running while the notch is closed. SECONDS_PER_PHASE defaults to 20.
set -euo pipefail
B=${TIMER_BENCH:-$(cd "$(dirname "$0")/.." && pwd)/build/bench/timer_collapsed}
W=$(mktemp -d /tmp/quillaby-timerbench.XXXXXX); chmod 700 "$W"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$W"
}
trap cleanup EXIT
export HOME=$W XDG_CONFIG_HOME=$W/.config XDG_DATA_HOME=$W/.local/share XDG_CACHE_HOME=$W/.cache
export XDG_RUNTIME_DIR=$W QT_QPA_PLATFORM=xcb
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$W/display" >/dev/null 2>&1 & PIDS+=($!)
for _ in $(seq 300); do [ -s "$W/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$W/display")"
"$B" "${SECONDS_PER_PHASE:-20}" 2>"$W/bench.log"
