#!/usr/bin/env bash
# The clipboard history's main-thread costs (bench_clipboard) on a private X server.
set -euo pipefail
B=${BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build}
W=$(mktemp -d /tmp/quillaby-clipbench.XXXXXX); chmod 700 "$W"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$W"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$W/display" >/dev/null 2>&1 & PIDS+=($!)
for _ in $(seq 300); do [ -s "$W/display" ] && break; sleep 0.1; done
DISPLAY=":$(head -1 "$W/display")" "$B/bench/bench_clipboard" "$@"
