#!/usr/bin/env bash
# Runs bench/timer_collapsed (built in build/bench) on a private X server: the application's CPU with
# the countdown stopped and then running while the notch is closed. SECONDS_PER_PHASE defaults to 20.
set -euo pipefail
B=${TIMER_BENCH:-$(cd "$(dirname "$0")/.." && pwd)/build/bench/timer_collapsed}
source "$(dirname "$0")/session.sh"
session_begin timerbench
session_x
"$B" "${SECONDS_PER_PHASE:-20}" 2>"$RT/bench.log"
