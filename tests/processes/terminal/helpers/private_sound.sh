# The tests' own sound server, sourced after helpers/tmux.sh by the tests
# that hear talv through it: skipped (77) where PulseAudio or the capture
# tools are missing or the server cannot start; $pa is the server's pid and
# $rec the capture's, when a test starts one; both are ended on exit.
for tool in pulseaudio pactl parec perl; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

pa="" rec=""
stop_sound() {
    [ -n "$rec" ] && kill "$rec" 2>/dev/null
    # A server a test stopped must be woken to end.
    [ -n "$pa" ] && kill -CONT "$pa" 2>/dev/null && kill "$pa" 2>/dev/null
    wait 2>/dev/null
}
trap 'stop_sound; cleanup' EXIT

. "$HERE/../sound/private_pulseaudio.sh"
if ! start_private_pulseaudio "$WORK/pulse"; then
    echo "SKIP: the private PulseAudio did not start"
    exit 77
fi

# write_pattern FRAMES: $WORK/pattern.bin, in which file frame f, place k
# (0-587) holds left = f + 1000 and right = k + 1, so no sample of it is
# silence and every sample says where it lies.
write_pattern() {
    perl -e 'binmode STDOUT; for $f (0 .. $ARGV[0] - 1) { print pack("s<*", map { ($f + 1000, $_ + 1) } 0 .. 587) }' \
        "$1" >"$WORK/pattern.bin"
}

# start_capture SINK / stop_capture: what the sink plays, in $WORK/capture.raw.
start_capture() {
    parec -d "$1.monitor" --format=s16le --rate=44100 --channels=2 --raw --latency-msec=10 >"$WORK/capture.raw" &
    rec=$!
}
stop_capture() {
    kill "$rec"
    wait "$rec" 2>/dev/null
    rec=""
}

# play_through DEVICE: talv on $WORK/pattern.cue through the server, traced
# to $trace, until the disc plays by itself from its start.
play_through() {
    trace=$WORK/trace
    . "$HERE/helpers/trace.sh"
    start_shell
    TALV="env PULSE_SERVER=$PULSE_SERVER $TALV"
    run_talv --audio-device "$1" --trace "$trace" "$WORK/pattern.cue"
    wait_for "F1 +F2 +F3" 20
    wait_count_above ' cmd=132 ' 0 || fail "no play request"
}
