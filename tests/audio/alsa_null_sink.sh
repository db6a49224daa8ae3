#!/bin/sh
# The real ALSA path, end to end: a private PulseAudio with a clocked null
# sink, a capture of its monitor, and the pattern player checking it bit for
# bit. The sink needs norewinds=1: without it PulseAudio rewinds the null
# sink around a pause and the capture repeats and loses frames.
# Exits 77 (skipped) when PulseAudio is missing or cannot start.
set -u
player="$1"
for tool in pulseaudio pactl parec; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

dir=$(mktemp -d)
export HOME="$dir" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER DBUS_SESSION_BUS_ADDRESS
pa=""
rec=""
cleanup() {
    [ -n "$rec" ] && kill "$rec" 2>/dev/null
    [ -n "$pa" ] && kill "$pa" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=stderr \
    -L module-native-protocol-unix \
    -L "module-null-sink sink_name=cdtest rate=44100 channels=2 format=s16le norewinds=1" \
    2>"$dir/pulseaudio.log" &
pa=$!
tries=0
until pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 50 ] || ! kill -0 "$pa" 2>/dev/null; then
        echo "SKIP: PulseAudio does not start:"
        tail -5 "$dir/pulseaudio.log"
        exit 77
    fi
    sleep 0.1
done
pactl set-default-sink cdtest

parec -d cdtest.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=10 >"$dir/capture.raw" &
rec=$!
sleep 0.3
if ! "$player" play default >"$dir/report.txt"; then
    echo "FAIL: the player could not play through ALSA"
    exit 1
fi
sleep 0.3
kill "$rec"
wait "$rec" 2>/dev/null
rec=""
cat "$dir/report.txt"
"$player" check "$dir/capture.raw" "$dir/report.txt"
