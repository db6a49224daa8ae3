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

. "$HERE/../audio/private_pulseaudio.sh"
if ! start_private_pulseaudio "$WORK/pulse"; then
    echo "SKIP: the private PulseAudio did not start"
    exit 77
fi
