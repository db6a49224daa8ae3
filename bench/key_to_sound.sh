#!/bin/sh
# Key to sound: how long after a key the change is heard, for pause, release
# and a minute forward, talv through the sound server directly and through
# ALSA default (the pulse plugin), against mpv --no-video (its pause and
# "seek 60" over its IPC socket) and cmus (cmus-remote -U, -p, -k +60 over
# its --listen socket) on the same audio, all through the tests'
# private PulseAudio (a clocked null sink that does not rewind, so its
# monitor holds what the sink played, when it played it).
#
# The monitor is captured by parec through a reader that notes the wall time
# of every block it gets, so each captured sample has a time of its own;
# the key's time is taken just before it is sent (tmux send-keys for talv,
# the IPC command for mpv). Heard times carry the capture's own latency
# (about 10 ms, the same for every player), so compare the players rather
# than read the figures as absolute. Medians of REPS repetitions.
# Usage: bench/key_to_sound.sh [build/talv] [REPS]      (5)
set -u
talv=${1:-build/talv}
case $talv in /*) ;; *) talv=$(pwd)/$talv ;; esac
reps=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
for tool in pulseaudio pactl parec tmux perl; do
    command -v "$tool" >/dev/null 2>&1 || { echo "needs $tool"; exit 1; }
done

dir=$(mktemp -d)
pa="" rec="" player=""
T="tmux -L talv-keys-$$ -f /dev/null"
cleanup() {
    $T kill-server 2>/dev/null
    [ -n "$player" ] && kill "$player" 2>/dev/null
    [ -n "$rec" ] && pkill -P "$rec" 2>/dev/null
    [ -n "$pa" ] && kill "$pa" 2>/dev/null
    wait 2>/dev/null
    [ -n "${KEEP:-}" ] && echo "kept $dir" || rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

. "$here/../tests/processes/sound/private_pulseaudio.sh"
start_private_pulseaudio "$dir/pulse" || { echo "PulseAudio does not start"; exit 1; }

# Three minutes of a pattern that says where each sample lies: frame f,
# place k holds left = f + 1000, right = k + 1 (never silence), as raw CD
# audio for talv and as a WAV for mpv.
frames=13500
perl -e 'binmode STDOUT; for $f (0 .. $ARGV[0] - 1) { print pack("s<*", map { ($f + 1000, $_ + 1) } 0 .. 587) }' \
    "$frames" >"$dir/audio.bin"
perl -e '
    my $size = -s $ARGV[0]; binmode STDOUT;
    print "RIFF", pack("V", 36 + $size), "WAVEfmt ", pack("VvvVVvv", 16, 1, 2, 44100, 176400, 4, 16),
          "data", pack("V", $size);
    open my $in, "<:raw", $ARGV[0]; local $/; print <$in>;' "$dir/audio.bin" >"$dir/audio.wav"
printf 'FILE "audio.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$dir/audio.cue"

now() { perl -MTime::HiRes=time -e 'printf "%.6f\n", time'; }

# The capture: raw samples in $1.raw, "samples-so-far wall-time" per block in $1.times.
start_capture() {
    (parec -d cdtest.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=10 |
        perl -MTime::HiRes=time -e '
            open my $out, ">:raw", "$ARGV[0].raw" or die; open my $ts, ">", "$ARGV[0].times" or die;
            select((select($ts), $| = 1)[0]); binmode STDIN; my $n = 0;
            while (my $got = sysread(STDIN, my $b, 65536)) {
                print $out $b; $n += $got / 4; printf $ts "%d %.6f\n", $n, time;
            }' "$1") &
    rec=$!
    sleep 0.5
}
stop_capture() {
    # The subshell's own two: parec and its reader.
    pkill -P "$rec" 2>/dev/null
    wait "$rec" 2>/dev/null
    rec=""
}

ipc() { perl -MIO::Socket::UNIX -e '
    my $s = IO::Socket::UNIX->new(Peer => $ARGV[0]) or die "no mpv socket\n";
    print $s "$ARGV[1]\n"; my $r = <$s>;' "$dir/mpv.sock" "$1"; }

# One repetition of one player: the keys' times in $dir/NAME.RUN.keys, as
# "pause TIME", "release TIME", "skip TIME".
run_player() {
    name=$1 run=$2 base=$dir/$1.$2
    start_capture "$base"
    case $name in
    talv-*)
        device=pulse
        [ "$name" = talv-alsa ] && device=default
        $T kill-server 2>/dev/null
        $T new-session -d -s t -x 80 -y 25 "TERM=tmux-256color HOME=$dir PULSE_SERVER=$PULSE_SERVER exec $talv --audio-device $device $dir/audio.cue"
        key() { $T send-keys -t t "$1"; }
        pause_key() { key Space; }
        release_key() { key Space; }
        skip_key() { key '}'; }
        # Its start-up screens take some seconds before the disc plays.
        settle=9
        ;;
    cmus)
        # It stops at start-up to have a complaint read (no MPRIS without
        # D-Bus) until Enter, and only then listens.
        mkdir -p "$dir/.config/cmus"
        printf 'set output_plugin=pulse\n' >"$dir/.config/cmus/rc"
        rm -f "$dir/cmus.sock"
        $T kill-server 2>/dev/null
        $T new-session -d -s t -x 80 -y 25 "TERM=tmux-256color HOME=$dir PULSE_SERVER=$PULSE_SERVER exec cmus --listen $dir/cmus.sock"
        sleep 2
        $T send-keys -t t Enter
        sleep 1
        remote() { HOME=$dir timeout 5 cmus-remote --server "$dir/cmus.sock" "$@"; }
        remote -f "$dir/audio.wav"
        pause_key() { remote -U; }
        release_key() { remote -p; }
        skip_key() { remote -k +60; }
        settle=3
        ;;
    mpv)
        rm -f "$dir/mpv.sock"
        mpv --no-video --really-quiet --ao=pulse --input-ipc-server="$dir/mpv.sock" "$dir/audio.wav" 2>/dev/null &
        player=$!
        pause_key() { ipc '{"command":["set_property","pause",true]}'; }
        release_key() { ipc '{"command":["set_property","pause",false]}'; }
        skip_key() { ipc '{"command":["seek",60]}'; }
        settle=3
        ;;
    esac
    sleep "$settle"
    : >"$base.keys"
    echo "pause $(now)" >>"$base.keys"; pause_key; sleep 1.5
    echo "release $(now)" >>"$base.keys"; release_key; sleep 2
    echo "skip $(now)" >>"$base.keys"; skip_key; sleep 2
    $T kill-server 2>/dev/null
    [ -n "$player" ] && { kill "$player" 2>/dev/null; wait "$player" 2>/dev/null; player=""; }
    sleep 0.3
    stop_capture
    # The times the changes were heard: the last sample before the pause's
    # silence, the first after it, the first sample a minute on.
    perl -e '
        my ($base) = @ARGV;
        my %key; open my $k, "<", "$base.keys" or die; while (<$k>) { my ($w, $t) = split; $key{$w} = $t; }
        my @blocks; open my $ts, "<", "$base.times" or die; while (<$ts>) { push @blocks, [split]; }
        # The wall time of sample i: the block that brought it, less the samples after it.
        my $b = 0;
        sub at { my ($i) = @_; $b++ while $b < $#blocks && $blocks[$b][0] <= $i;
                 return $blocks[$b][1] - ($blocks[$b][0] - $i) / 44100; }
        open my $in, "<:raw", "$base.raw" or die; local $/; my @s = unpack("s<*", <$in>);
        my ($pausedAt, $releasedAt, $skippedAt, $last);
        for (my $i = 0; $i + 1 < @s; $i += 2) {
            my $n = $i / 2; my ($l, $r) = @s[$i, $i + 1];
            if ($l == 0 && $r == 0) { next; }
            my $pos = ($l - 1000) * 588 + $r - 1;
            my $t = at($n);
            if (!defined $pausedAt && defined $last && $t > $key{pause} - 0.1 && $n > $last->[0] + 441) {
                $pausedAt = at($last->[0]); $releasedAt = $t;
            }
            $skippedAt = $t if !defined $skippedAt && $t > $key{skip} - 0.1 && defined $last && $pos > $last->[1] + 30 * 44100;
            $last = [$n, $pos];
        }
        print join(" ", map { defined $_->[0] ? sprintf("%.1f", 1000 * ($_->[0] - $_->[1])) : "none" }
            [$pausedAt, $key{pause}], [$releasedAt, $key{release}], [$skippedAt, $key{skip}]), "\n";
    ' "$base" >>"$dir/$name.m"
}

players=${PLAYERS:-talv-native talv-alsa}
[ -z "${PLAYERS:-}" ] && command -v mpv >/dev/null 2>&1 && players="$players mpv"
[ -z "${PLAYERS:-}" ] && command -v cmus >/dev/null 2>&1 && command -v cmus-remote >/dev/null 2>&1 && players="$players cmus"
for i in $(seq "$reps"); do
    for p in $players; do
        echo "  $p, run $i" >&2
        run_player "$p" "$i"
    done
done

# The median of the repetitions where the change was heard, with "/N" for
# N repetitions where it was not.
median() { awk '$1 == "none" { none++; next } { print } END { if (none) print "/" none }' |
    sort -n | awk '/^\// { tail = $0; next } { v[++n] = $1 } END {
        m = n == 0 ? "-" : (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2; print m tail }'; }
echo "Key to sound, medians of $reps repetitions, ms (a private PulseAudio 16 null sink; /N: not heard in N):"
printf '%-12s %10s %10s %12s\n' player pause release "minute skip"
for p in $players; do
    printf '%-12s %10s %10s %12s\n' "$p" "$(awk '{ print $1 }' "$dir/$p.m" | median)" \
        "$(awk '{ print $2 }' "$dir/$p.m" | median)" "$(awk '{ print $3 }' "$dir/$p.m" | median)"
done
