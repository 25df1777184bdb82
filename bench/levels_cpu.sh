#!/usr/bin/env bash
# CPU use of the level tap while a tone plays: a private PulseAudio server with a null sink, a 1500 Hz
# tone played into it, and the level store on the Qt main loop for SECONDS (default 20) through
# build/bench/levels_tap. Prints the process's CPU time as a share of one core, with and without the
# tone. Everything started here is stopped on exit.
# Usage: bench/levels_cpu.sh [build-dir] [seconds]
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
SECONDS_TO_RUN=${2:-20}
TAP="$BUILD/bench/levels_tap"
[ -x "$TAP" ] || { echo "no $TAP: build first" >&2; exit 1; }
source "$(dirname "$0")/session.sh"

session_begin levels
session_sound

echo "levels tap, ${SECONDS_TO_RUN} s, null sink 48000 Hz stereo"
printf 'silence: '; "$TAP" "$SECONDS_TO_RUN"

session_tone $((SECONDS_TO_RUN + 30))
sleep 1
printf 'tone:    '; "$TAP" "$SECONDS_TO_RUN"
