# A PulseAudio of one test's own, so that tests can run side by side: its
# home, runtime, state and config folders and its socket all lie in a folder
# of the test, and nothing finds a server of the user's or of another test
# (no D-Bus, no X11 property, no autospawn). Source it, then
#     start_private_pulseaudio DIR || skip
# starts the server with a clocked null sink "cdtest" as the default sink,
# sets $pa to its pid and exports PULSE_SERVER for the clients; it fails,
# with the end of the server's log on stdout, where PulseAudio cannot start.
# The sink needs norewinds=1: without it PulseAudio rewinds the null sink
# around a pause and a capture of its monitor repeats and loses frames.

start_private_pulseaudio() {
    _pa_dir=$1
    export HOME="$_pa_dir" XDG_RUNTIME_DIR="$_pa_dir/run" XDG_CONFIG_HOME="$_pa_dir/config" \
        XDG_STATE_HOME="$_pa_dir/state" XDG_CACHE_HOME="$_pa_dir/cache" \
        PULSE_RUNTIME_PATH="$_pa_dir/run/pulse" PULSE_STATE_PATH="$_pa_dir/state/pulse" \
        PULSE_COOKIE="$_pa_dir/cookie"
    unset PULSE_SERVER PULSE_SINK PULSE_SOURCE PULSE_CLIENTCONFIG PULSE_SCRIPT PULSE_SYSTEM \
        DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
    mkdir -p "$PULSE_RUNTIME_PATH" "$XDG_CONFIG_HOME/pulse" "$PULSE_STATE_PATH"
    chmod 700 "$XDG_RUNTIME_DIR" "$PULSE_RUNTIME_PATH"
    # A client that finds no server must fail, not start one of its own.
    echo "autospawn = no" >"$XDG_CONFIG_HOME/pulse/client.conf"
    _pa_socket=$_pa_dir/pulse.socket
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=stderr \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$_pa_socket" \
        -L "module-null-sink sink_name=cdtest rate=44100 channels=2 format=s16le norewinds=1" \
        2>"$_pa_dir/pulseaudio.log" &
    pa=$!
    export PULSE_SERVER="unix:$_pa_socket"
    # Patient: on a loaded machine the server can take seconds to come up.
    _pa_tries=0
    until pactl info >/dev/null 2>&1; do
        _pa_tries=$((_pa_tries + 1))
        if [ "$_pa_tries" -gt 200 ] || ! kill -0 "$pa" 2>/dev/null; then
            echo "PulseAudio does not start:"
            tail -5 "$_pa_dir/pulseaudio.log"
            return 1
        fi
        sleep 0.1
    done
    pactl set-default-sink cdtest
}
