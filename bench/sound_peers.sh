#!/bin/sh
# talv against other players on the same audio, side by side in one run,
# through the tests' private PulseAudio (a clocked null sink): talv playing
# a BIN, a WAV and a FLAC sheet through the sound server directly and the
# BIN through ALSA default (the pulse plugin), the same audio read
# digitally from the tests' fake CD drive (as root, with the shim built:
# build/tests/libfake_cdrom_shim.so beside the talv given), and aplay, mpv
# --no-video, sox and cmus where they are installed (scripts/install-deps.sh
# bench). PLAYERS="talv-cd aplay" measures only those.
# For each, RUNS windows of WINDOW seconds, interleaved (every player once,
# then again), and the medians of:
#   - client CPU: time on a CPU of all its threads (schedstat) over wall time;
#   - wake-ups a second: voluntary context switches of all its threads;
#   - RSS (VmRSS at the window's end);
#   - the server's CPU meanwhile.
# Usage: bench/sound_peers.sh [build/talv] [WINDOW] [RUNS]      (30 3)
set -u
talv=${1:-build/talv}
case $talv in /*) ;; *) talv=$(pwd)/$talv ;; esac
window=${2:-30}
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
for tool in pulseaudio pactl tmux perl; do
    command -v "$tool" >/dev/null 2>&1 || { echo "needs $tool"; exit 1; }
done

dir=$(mktemp -d)
pa="" player=""
T="tmux -L talv-peers-$$ -f /dev/null"
cleanup() {
    $T kill-server 2>/dev/null
    [ -n "$player" ] && kill "$player" 2>/dev/null
    [ -n "$pa" ] && kill "$pa" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

. "$here/../tests/processes/sound/private_pulseaudio.sh"
start_private_pulseaudio "$dir/pulse" || { echo "PulseAudio does not start"; exit 1; }

# The audio: a pattern long enough for a window and the start-up, as raw
# CD audio, a WAV and a FLAC of the same samples (music-like enough for
# FLAC to do real work: a slow sweep with noise).
seconds=$((window + 30))
perl -e '
    binmode STDOUT; my $n = $ARGV[0] * 44100; srand(1);
    for (my $i = 0; $i < $n; $i++) {
        my $v = int(8000 * sin($i * (0.01 + $i / $n * 0.05)) + rand(2000) - 1000);
        print pack("s<s<", $v, -$v);
    }' "$seconds" >"$dir/audio.bin"
perl -e '
    my $size = -s $ARGV[0]; binmode STDOUT;
    print "RIFF", pack("V", 36 + $size), "WAVEfmt ", pack("VvvVVvv", 16, 1, 2, 44100, 176400, 4, 16),
          "data", pack("V", $size);
    open my $in, "<:raw", $ARGV[0]; local $/; print <$in>;' "$dir/audio.bin" >"$dir/audio.wav"
have_flac=0
if command -v flac >/dev/null 2>&1 && flac -s -f -o "$dir/audio.flac" "$dir/audio.wav" 2>/dev/null; then have_flac=1; fi
printf 'FILE "audio.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$dir/bin.cue"
printf 'FILE "audio.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$dir/wav.cue"
printf 'FILE "audio.flac" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$dir/flac.cue"

# CPU time in nanoseconds over the threads alive (the scheduler's own
# account: clock ticks of 10 ms give a player at 0.1 % three a window).
ns=1000000000
cpu_of() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'; }
switches_of() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '$1 == "voluntary_ctxt_switches:" { n += $2 } END { print n + 0 }'; }
rss_of() { awk '/VmRSS/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure NAME PID: one window; appends "cpu wakeups rss servercpu" to NAME's file.
measure() {
    c0=$(cpu_of "$2"); w0=$(switches_of "$2"); s0=$(cpu_of "$pa"); t0=$(date +%s.%N)
    sleep "$window"
    c1=$(cpu_of "$2"); w1=$(switches_of "$2"); s1=$(cpu_of "$pa"); t1=$(date +%s.%N)
    kill -0 "$2" 2>/dev/null || { echo "  ($1 ended early: not counted)"; return; }
    awk -v c0="$c0" -v c1="$c1" -v w0="$w0" -v w1="$w1" -v s0="$s0" -v s1="$s1" -v t0="$t0" -v t1="$t1" \
        -v hz="$ns" -v rss="$(rss_of "$2")" \
        'BEGIN { d = t1 - t0; printf "%.3f %.1f %.1f %.3f\n", 100 * (c1 - c0) / hz / d, (w1 - w0) / d, rss / 1024, 100 * (s1 - s0) / hz / d }' \
        >>"$dir/$1.m"
}

# In tmux (talv and cmus want a terminal); prints the pane's pid.
in_tmux() {
    $T kill-server 2>/dev/null
    $T new-session -d -s t -x 80 -y 25 "TERM=tmux-256color HOME=$dir PULSE_SERVER=$PULSE_SERVER exec $*"
    $T display -p -t t '#{pane_pid}'
}

players="talv-bin talv-wav"
[ "$have_flac" = 1 ] && players="$players talv-flac"
players="$players talv-alsa"
# The fake drive: a block node nothing in the kernel answers, and the shim
# preloaded answering libcdio's calls on it with a disc of one track as
# long as the audio (its sectors hold a pattern of their own numbers).
shim=$(dirname "$talv")/tests/libfake_cdrom_shim.so
if [ "$(id -u)" = 0 ] && [ -f "$shim" ] && mknod "$dir/sr0" b 11 0 2>/dev/null; then
    players="$players talv-cd"
fi
command -v aplay >/dev/null 2>&1 && players="$players aplay"
command -v mpv >/dev/null 2>&1 && players="$players mpv"
command -v sox >/dev/null 2>&1 && [ -n "$(sox -h 2>/dev/null | grep -o pulseaudio)" ] && players="$players sox"
command -v cmus >/dev/null 2>&1 && command -v cmus-remote >/dev/null 2>&1 && players="$players cmus"

run_player() {
    echo "  $1, run $i" >&2
    case $1 in
    talv-bin) pid=$(in_tmux "$talv --audio-device pulse $dir/bin.cue"); sleep 6 ;;
    talv-wav) pid=$(in_tmux "$talv --audio-device pulse $dir/wav.cue"); sleep 6 ;;
    talv-flac) pid=$(in_tmux "$talv --audio-device pulse $dir/flac.cue"); sleep 6 ;;
    talv-alsa) pid=$(in_tmux "$talv --audio-device default $dir/bin.cue"); sleep 6 ;;
    talv-cd)
        pid=$(in_tmux "env TALV_FAKE_CD_NODE=$dir/sr0 TALV_FAKE_CD_TRACKS=0:0 TALV_FAKE_CD_LEADOUT=$((seconds * 75)) \
            LD_PRELOAD=$shim $talv --audio-device pulse $dir/sr0")
        sleep 6
        ;;
    aplay) aplay -q -D default -f cd -t raw "$dir/audio.bin" 2>/dev/null & pid=$!; player=$pid; sleep 2 ;;
    mpv) mpv --no-video --really-quiet --ao=pulse "$dir/audio.wav" 2>/dev/null & pid=$!; player=$pid; sleep 2 ;;
    sox) sox -q "$dir/audio.wav" -t pulseaudio default 2>/dev/null & pid=$!; player=$pid; sleep 2 ;;
    cmus)
        # It stops at start-up to have a complaint read (no MPRIS without
        # D-Bus) until Enter, and only then listens on its socket.
        mkdir -p "$dir/.config/cmus"
        printf 'set output_plugin=pulse\n' >"$dir/.config/cmus/rc"
        rm -f "$dir/cmus.sock"
        pid=$(in_tmux "cmus --listen $dir/cmus.sock")
        sleep 2
        $T send-keys -t t Enter
        sleep 1
        HOME=$dir timeout 5 cmus-remote --server "$dir/cmus.sock" -f "$dir/audio.wav" 2>/dev/null
        sleep 2
        ;;
    esac
    measure "$1" "$pid"
    $T kill-server 2>/dev/null
    [ -n "$player" ] && { kill "$player" 2>/dev/null; wait "$player" 2>/dev/null; player=""; }
}

[ -n "${PLAYERS:-}" ] && players=$PLAYERS
for i in $(seq "$runs"); do
    for p in $players; do run_player "$p"; done
done

ref=$(awk '{ print $1 }' "$dir/aplay.m" 2>/dev/null | median)
echo "Medians of $runs windows of $window s (a private PulseAudio 16 null sink):"
printf '%-10s %10s %12s %12s %8s %12s\n' player "client CPU" "ratio aplay" "wake-ups/s" "RSS MB" "server CPU"
for p in $players; do
    [ -s "$dir/$p.m" ] || { printf '%-10s  not measured\n' "$p"; continue; }
    cpu=$(awk '{ print $1 }' "$dir/$p.m" | median)
    wk=$(awk '{ print $2 }' "$dir/$p.m" | median)
    rss=$(awk '{ print $3 }' "$dir/$p.m" | median)
    srv=$(awk '{ print $4 }' "$dir/$p.m" | median)
    ratio=$(awk -v a="$cpu" -v b="$ref" 'BEGIN { if (b + 0 > 0) printf "%.2f", a / b; else print "-" }')
    printf '%-10s %9s%% %12s %12s %8s %11s%%\n' "$p" "$cpu" "$ratio" "$wk" "$rss" "$srv"
done
