#!/usr/bin/env bash
# Runs the test suite headless with private services: an X server (Xvfb), a session bus and a
# PulseAudio server with a null sink. Everything started here is stopped on exit.
set -euo pipefail
BUILD=${1:-build}
BUILD=$(cd "$BUILD" && pwd)

RT=$(mktemp -d /tmp/quillaby-rt.XXXXXX); chmod 700 "$RT"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$RT"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$RT HOME=$RT/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

# A display number no other run uses.
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then DISPLAY_NUM=$n; break; fi
done
export DISPLAY=":${DISPLAY_NUM}"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp -noreset >"$RT/x.log" 2>&1 & PIDS+=($!)
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

dbus-daemon --session --nofork --nopidfile --address="unix:path=$RT/bus" >"$RT/dbus.log" 2>&1 & PIDS+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$RT/bus"
for _ in $(seq 100); do [ -S "$RT/bus" ] && break; sleep 0.1; done

pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit -L module-native-protocol-unix \
  -L "module-null-sink sink_name=ci" -L module-always-sink >"$RT/pa.log" 2>&1 & PIDS+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done

ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 600 "${@:2}"
