#!/bin/sh
# The real ALSA path, end to end: a private PulseAudio with a clocked null
# sink, a capture of its monitor, and the pattern player checking it bit for
# bit.
# Exits 77 (skipped) when PulseAudio is missing or cannot start.
set -u
player="$1"
for tool in pulseaudio pactl parec; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

. "$(dirname "$0")/private_pulseaudio.sh"
dir=$(mktemp -d "${TMPDIR:-/tmp}/talv-alsa.XXXXXX")
pa=""
rec=""
cleanup() {
    [ -n "$rec" ] && kill "$rec" 2>/dev/null
    [ -n "$pa" ] && kill "$pa" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

if ! start_private_pulseaudio "$dir"; then
    echo "SKIP: the private PulseAudio did not start"
    exit 77
fi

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
