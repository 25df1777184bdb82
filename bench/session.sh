# Private services for one benchmark run, sourced by the scripts beside it (bash, set -euo pipefail).
# Everything started through these functions is stopped on exit, newest first (a player before its
# sound server), and the private folder is removed.
#
#   session_begin NAME         a private folder $RT with HOME and the XDG folders in it, and the exit trap
#   session_x                  Xvfb 1280 × 800 on a display it picks itself; exports DISPLAY
#   session_bus                a session bus; exports DBUS_SESSION_BUS_ADDRESS
#   session_sound              PulseAudio with a null sink "bench" (48 kHz stereo); exports PULSE_SERVER
#   session_tone SECONDS [SYNTH…]  a sound played into that sink: sox's synth arguments after the
#                              length, a steady 1500 Hz tone by default
#   session_player BUILD NAME  the test suite's MPRIS player on the bus, playing a track; its control
#                              lines go to descriptor 3 (`echo 'status Paused' >&3; echo changed >&3`)
#   session_keep PID           stops PID with the rest

SESSION_PIDS=()

session_keep() { SESSION_PIDS+=("$1"); }

session_end() {
  exec 3>&- 2>/dev/null || true
  for ((i = ${#SESSION_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${SESSION_PIDS[i]}" 2>/dev/null || true
    wait "${SESSION_PIDS[i]}" 2>/dev/null || true
  done
  [ -n "${RT:-}" ] && rm -rf "$RT"
}

session_begin() {
  RT=$(mktemp -d "/tmp/quillaby-$1.XXXXXX"); chmod 700 "$RT"
  trap session_end EXIT
  export HOME=$RT/home XDG_RUNTIME_DIR=$RT/runtime
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
}

session_x() {
  # Xvfb writes the display number it picked to descriptor 3 (here a file).
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$RT/display" >/dev/null 2>&1 &
  session_keep $!
  for _ in $(seq 300); do [ -s "$RT/display" ] && break; sleep 0.1; done
  [ -s "$RT/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -1 "$RT/display")" QT_QPA_PLATFORM=xcb
}

session_bus() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$RT/bus" >/dev/null 2>&1 &
  session_keep $!
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$RT/bus"
  for _ in $(seq 100); do [ -S "$RT/bus" ] && break; sleep 0.05; done
  [ -S "$RT/bus" ] || { echo "the session bus did not start" >&2; return 1; }
}

session_sound() {
  # Kept off the session bus: the sound server is only a source of sound here.
  DBUS_SESSION_BUS_ADDRESS="unix:path=$RT/no-bus" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$RT/native" \
    -L "module-null-sink sink_name=bench rate=48000 channels=2" >"$RT/pa.log" 2>&1 &
  session_keep $!
  export PULSE_SERVER="unix:$RT/native"
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null
}

session_tone() {
  local seconds=$1; shift
  [ $# -gt 0 ] || set -- sine 1500
  sox -n -r 48000 -c 2 -b 16 "$RT/tone.wav" synth "$seconds" "$@" vol 0.5
  paplay "$RT/tone.wav" 3>&- &
  session_keep $!
}

session_player() {
  local player=$1/tests/fake_mpris_player
  [ -x "$player" ] || { echo "no $player: build first" >&2; return 1; }
  # Its standard input is held open through a FIFO, so it plays until it is stopped.
  mkfifo "$RT/player.in"
  exec 3<>"$RT/player.in"
  "$player" --name "$2" <"$RT/player.in" >"$RT/player.out" 2>/dev/null 3>&- &
  session_keep $!
  for _ in $(seq 100); do grep -q '^ready' "$RT/player.out" 2>/dev/null && break; sleep 0.05; done
  grep -q '^ready' "$RT/player.out" || { echo "the player did not start" >&2; return 1; }
  printf 'title %s Song\nartist %s Band\nstatus Playing\nchanged\n' "$2" "$2" >&3
}
