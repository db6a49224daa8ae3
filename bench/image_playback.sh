#!/bin/sh
# A disc image played through the real sound path, measured: a private
# PulseAudio with a clocked null sink (norewinds=1) stands in for the sound
# server. Prints
#   - client CPU (utime+stime of all threads / wall time) of talv playing
#     the image in tmux, screen and all, against aplay playing the same
#     samples through the same server (mpv too where it is installed),
#     medians of RUNS windows of WINDOW seconds;
#   - talv's resident memory (VmHWM);
#   - releases: for each of PAUSES pauses, how many samples the release
#     heard again (negative: lost). The release goes on from the sample
#     where the pause was heard, so 0 on the native output and on ALSA
#     (where the device holds the paused sound); more than 588 + 441 (a
#     frame and 10 ms) is out of bounds;
#   - underruns: a LOADED-second play with half the cores kept busy (the
#     machine is shared), its capture checked for a lost, repeated or
#     silent sample.
# Usage: [AUDIO_DEVICE=default] bench/image_playback.sh [build/talv] [WINDOW] [RUNS] [LOADED]
# (AUDIO_DEVICE: talv's --audio-device; without it the sound server directly)
set -u
talv=${1:-build/talv}
case $talv in /*) ;; *) talv=$(pwd)/$talv ;; esac
window=${2:-20}
runs=${3:-3}
loaded=${4:-60}
pauses=6
for tool in pulseaudio pactl parec aplay tmux perl; do
    command -v "$tool" >/dev/null 2>&1 || { echo "needs $tool"; exit 1; }
done

dir=$(mktemp -d)
pa="" rec="" load=""
T="tmux -L talv-bench-$$ -f /dev/null"
cleanup() {
    $T kill-server 2>/dev/null
    for p in $load; do kill "$p" 2>/dev/null; done
    [ -n "$rec" ] && kill "$rec" 2>/dev/null
    [ -n "$pa" ] && kill "$pa" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

. "$(dirname "$0")/../tests/processes/sound/private_pulseaudio.sh"
start_private_pulseaudio "$dir/pulse" || { echo "PulseAudio does not start"; exit 1; }

# The pattern, long enough for every window: frame f, place k holds
# left = f % 30000 + 1000, right = k + 1 (never silence).
seconds=$((window + loaded + 60))
frames=$((seconds * 75))
perl -e 'binmode STDOUT; for $f (0 .. $ARGV[0] - 1) { print pack("s<*", map { ($f % 30000 + 1000, $_ + 1) } 0 .. 587) }' \
    "$frames" >"$dir/pattern.bin"
printf 'FILE "pattern.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$dir/pattern.cue"

ticks=$(getconf CLK_TCK)
cpu_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
cpu_window() {  # pid: % of a core over the window
    c0=$(cpu_of "$1"); t0=$(date +%s.%N)
    sleep "$window"
    c1=$(cpu_of "$1"); t1=$(date +%s.%N)
    awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" 'BEGIN { printf "%.2f\n", 100 * (c1 - c0) / hz / (t1 - t0) }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

start_talv() {
    $T kill-server 2>/dev/null
    $T new-session -d -s t -x 80 -y 25 \
        "TERM=tmux-256color PULSE_SERVER=$PULSE_SERVER exec $talv ${AUDIO_DEVICE:+--audio-device $AUDIO_DEVICE} $* $dir/pattern.cue"
    sleep 6  # start-up: screens, probe, reading the disc, the play starting
    $T display -p -t t '#{pane_pid}'
}

: >"$dir/talv.cpu"; : >"$dir/aplay.cpu"; : >"$dir/mpv.cpu"
for i in $(seq "$runs"); do
    pid=$(start_talv)
    cpu_window "$pid" >>"$dir/talv.cpu"
    grep VmHWM "/proc/$pid/status" | awk '{ print $2 }' >"$dir/hwm"
    $T kill-server
    aplay -q -D default -f cd -t raw "$dir/pattern.bin" 2>/dev/null &
    ap=$!
    sleep 1
    cpu_window "$ap" >>"$dir/aplay.cpu"
    kill "$ap"; wait "$ap" 2>/dev/null
    if command -v mpv >/dev/null 2>&1; then
        mpv --no-video --really-quiet --ao=alsa --demuxer=rawaudio --demuxer-rawaudio-rate=44100 \
            --demuxer-rawaudio-channels=2 --demuxer-rawaudio-format=s16le "$dir/pattern.bin" 2>/dev/null &
        mp=$!
        sleep 1
        cpu_window "$mp" >>"$dir/mpv.cpu"
        kill "$mp"; wait "$mp" 2>/dev/null
    fi
done
echo "CPU, % of one core, median of $runs windows of $window s:"
echo "  talv (playing the image, screen and all): $(median <"$dir/talv.cpu")  [$(tr '\n' ' ' <"$dir/talv.cpu")]"
echo "  aplay (the same samples):                 $(median <"$dir/aplay.cpu")  [$(tr '\n' ' ' <"$dir/aplay.cpu")]"
if [ -s "$dir/mpv.cpu" ]; then
    echo "  mpv --no-video:                           $(median <"$dir/mpv.cpu")  [$(tr '\n' ' ' <"$dir/mpv.cpu")]"
else
    echo "  mpv: not installed"
fi
echo "talv resident memory (VmHWM): $(cat "$dir/hwm") kB"

# Analyses a capture: the runs of consecutive pattern samples.
runs_of() {
    perl -e '
        open my $in, "<:raw", $ARGV[0] or die; local $/; my @s = unpack("s<*", <$in>);
        my ($prev, $first, $silent, $lead) = (-2, -1, 0, 1);
        for (my $i = 0; $i + 1 < @s; $i += 2) {
            my ($l, $r) = @s[$i, $i + 1];
            if ($l == 0 && $r == 0) { $silent++; next; }
            my $at = ($l - 1000) * 588 + $r - 1;
            # The pattern starts again every 30000 frames: that is no gap.
            if ($at != ($prev + 1) % (30000 * 588) || $silent) {
                print "$first $prev $silent\n" if $first >= 0;
                $first = $at; $silent = 0;
            }
            $prev = $at;
        }
        print "$first $prev $silent\n" if $first >= 0;' "$1"
}

# Pauses: space, a second, space, a second, ...
parec -d cdtest.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=10 >"$dir/pauses.raw" &
rec=$!
start_talv >/dev/null
for i in $(seq "$pauses"); do
    sleep 1.3; $T send-keys -t t Space
    sleep 1; $T send-keys -t t Space
done
sleep 1
$T send-keys -t t Q
sleep 1
kill "$rec"; wait "$rec" 2>/dev/null; rec=""
echo "Releases: samples heard again (negative: lost), and ms:"
runs_of "$dir/pauses.raw" | awk 'NR > 1 { again = last + 1 - $1; printf "  %d samples = %.1f ms%s\n", again, again / 44.1, (again < 0 || again > 1029) ? "  OUT OF BOUNDS" : "" } { last = $2 }'

# Underruns under load.
cores=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
for i in $(seq "$cores"); do sh -c 'while :; do :; done' & load="$load $!"; done
parec -d cdtest.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=10 >"$dir/loaded.raw" &
rec=$!
start_talv >/dev/null
sleep "$loaded"
$T send-keys -t t Q
sleep 1
kill "$rec"; wait "$rec" 2>/dev/null; rec=""
for p in $load; do kill "$p" 2>/dev/null; done
load=""
runs_of "$dir/loaded.raw" >"$dir/loaded.runs"
n=$(wc -l <"$dir/loaded.runs")
echo "Under load ($cores busy loops, $loaded s): $n run(s) of consecutive samples$( [ "$n" = 1 ] && echo ", no underrun" || echo ": $(tr '\n' ';' <"$dir/loaded.runs")")"
