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

RT=$(mktemp -d /tmp/quillaby-levels.XXXXXX); chmod 700 "$RT"
PIDS=()
cleanup() {
  # Newest first, so that the player goes before its server.
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
    kill "${PIDS[i]}" 2>/dev/null || true
    wait "${PIDS[i]}" 2>/dev/null || true
  done
  rm -rf "$RT"
}
trap cleanup EXIT

mkdir -p "$RT/home" "$RT/runtime"; chmod 700 "$RT/runtime"
export PULSE_SERVER="unix:$RT/native"
HOME="$RT/home" XDG_RUNTIME_DIR="$RT/runtime" XDG_CONFIG_HOME="$RT/home" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$RT/no-bus" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$RT/native" \
  -L "module-null-sink sink_name=bench rate=48000 channels=2" >"$RT/pa.log" 2>&1 & PIDS+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null

echo "levels tap, ${SECONDS_TO_RUN} s, null sink 48000 Hz stereo"
printf 'silence: '; "$TAP" "$SECONDS_TO_RUN"

sox -n -r 48000 -c 2 -b 16 "$RT/tone.wav" synth $((SECONDS_TO_RUN + 30)) sine 1500 vol 0.5
paplay "$RT/tone.wav" & PIDS+=($!)
sleep 1
printf 'tone:    '; "$TAP" "$SECONDS_TO_RUN"
