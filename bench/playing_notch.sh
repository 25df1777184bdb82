#!/usr/bin/env bash
# The application's cost while a track plays, with the notch closed and with the home page open, and
# once the track is paused: runs build/bench/playing_notch on a private X server, session bus and
# sound server, with the test suite's MPRIS player playing a track and a tone playing into the sound
# server for the level bars. SECONDS_PER_PHASE defaults to 20.
# Usage: bench/playing_notch.sh [build-dir]
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
B=$BUILD/bench/playing_notch
[ -x "$B" ] || { echo "no $B: build first" >&2; exit 1; }
SECONDS_PER_PHASE=${SECONDS_PER_PHASE:-20}
source "$(dirname "$0")/session.sh"

session_begin playing
session_x
session_bus
session_sound
session_player "$BUILD" Bench
# Noise that swells and fades three times a second, so that the measured levels keep changing.
session_tone $((4 * SECONDS_PER_PHASE + 30)) pinknoise tremolo 3 90
"$B" "$SECONDS_PER_PHASE" "$RT/player.in" 2>"${BENCH_LOG:-/dev/null}" 3>&-
