# A disc image heard through the real sound path, sourced by the capture
# tests with DEVICE (talv's --audio-device) and EXACT (1: the output knows
# to the sample what was heard, or holds the paused sound and goes on with
# it, so the release repeats nothing). talv plays a pattern
# image through DEVICE into a private PulseAudio with a
# clocked null sink (norewinds=1: without it PulseAudio rewinds the sink
# around a pause and the capture repeats and loses frames), parec records
# the sink's monitor, and keys are pressed in tmux: space (pause), space
# (release), ' (next track), L (left channel only). The capture must hold
# the image's samples bit for bit, in runs that start where the player
# asked. Skipped where PulseAudio is missing or cannot start.
. "$(dirname "$0")/helpers/tmux.sh" "$1"
: "${DEVICE:?}" "${EXACT:?}"

. "$HERE/helpers/private_sound.sh"

# The pattern in three tracks: 1 and 2 of 8 s, 3 of 4 s.
FRAMES=1500 TRACK2=600
write_pattern "$FRAMES"
printf 'FILE "pattern.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:08:00\n  TRACK 03 AUDIO\n    INDEX 01 00:16:00\n' \
    >"$WORK/pattern.cue"

start_capture cdtest
sleep 0.3
play_through "$DEVICE"
sleep 2
n=$(count ' cmd=133 ')
t send-keys -t talv Space
wait_count_above ' cmd=133 ' "$n" || fail "no stop request for the pause"
sleep 1
n=$(count ' cmd=132 ')
t send-keys -t talv Space
wait_count_above ' cmd=132 ' "$n" || fail "no play request for the release"
sleep 1.5
n=$(count ' cmd=132 ')
t send-keys -t talv "'"
wait_count_above ' cmd=132 ' "$n" || fail "no play request for the next track"
sleep 1.5
n=$(count ' cmd=12 ')
t send-keys -t talv L
wait_count_above ' cmd=12 ' "$n" || fail "no channel request"
sleep 1.5
quit_talv
expect_restored 0
sleep 0.3
stop_capture

# The capture as runs of samples, each one after the other in the file;
# silence between them. A run after L carries the left channel only.
perl -e '
    my ($file, $frames, $track2, $exact) = @ARGV;
    open my $in, "<:raw", $file or die "no capture\n";
    local $/; my @s = unpack("s<*", <$in>);
    my @runs; my $silent = 0;
    for (my $i = 0; $i + 1 < @s; $i += 2) {
        my ($l, $r) = @s[$i, $i + 1];
        if ($l == 0 && $r == 0) { $silent++; next; }
        my $f = $l - 1000;
        die "FAIL: sample " . ($i / 2) . " ($l, $r) is not from the image\n"
            if $f < 0 || $f >= $frames || $r < 0 || $r > 588;
        my $leftOnly = $r == 0 ? 1 : 0;
        my $at = $f * 588 + ($leftOnly ? 0 : $r - 1);
        my $run = $runs[-1];
        my $next = !$run ? -1 : $run->{leftOnly} ? $run->{last} : $run->{last} + 1;
        if ($run && !$silent && $run->{leftOnly} == $leftOnly &&
            ($leftOnly ? ($at == $run->{last} || $at == $run->{last} + 588) && ++$run->{count} : $at == $next)) {
            $run->{last} = $at;
            next;
        }
        push @runs, { first => $at, last => $at, leftOnly => $leftOnly, gap => $silent, count => 1 };
        $silent = 0;
    }
    printf "run %d: samples %d to %d%s after %d silent\n", $_, $runs[$_]{first}, $runs[$_]{last},
        $runs[$_]{leftOnly} ? " (left only)" : "", $runs[$_]{gap} for 0 .. $#runs;
    die "FAIL: " . scalar(@runs) . " runs, not 4 (play, release, next track, left only)\n" if @runs != 4;
    my ($play, $release, $next, $left) = @runs;
    die "FAIL: the play does not start with the first sample\n" if $play->{first} != 0;
    # The release goes on from the sample where the pause was heard:
    # nothing is lost, and on an output that can neither tell exactly what
    # was heard nor hold the paused sound, the sound the server had taken
    # before the pause reached it is heard again (about 10 ms; measured in
    # bench/image_playback.sh, since a loaded machine makes it more: here a
    # second only tells a release from the wrong place). The pause lasts
    # the second between the keys, never less.
    my $again = $play->{last} + 1 - $release->{first};
    die "FAIL: the release repeats $again samples\n" if $again < 0 || $again > ($exact ? 0 : 44100);
    die "FAIL: the pause lasted " . $release->{gap} / 44100 . " s\n" if $release->{gap} < 0.7 * 44100;
    die "FAIL: the next track starts at $next->{first}\n" if $next->{first} != $track2 * 588;
    # Left only from about the frame heard. A rewrite goes back to the frame
    # heard, and this sink (which does not rewind) can then play a frame it
    # had taken again: on the native output within a frame and the 50 ms a
    # change may take to be heard (how far ahead the sink has rendered
    # depends on how the server was scheduled, so a loaded machine moves
    # it; measured typically under 10 ms). Through ALSA the restart of the play
    # after L writes the sound again from where the delay says it was heard
    # (the device holds sound mixed the old way, so it is not kept), which
    # is as far behind: measured 300 to 500 samples.
    my $slack = $exact ? 588 + 2205 : 44100;
    die "FAIL: left only starts at $left->{first}\n"
        if $left->{first} % 588 || $left->{first} > $next->{last} + 1 || $left->{first} + $slack < $next->{last} + 1;
    die "FAIL: left only lasted " . ($left->{last} - $left->{first}) / 44100 . " s\n" if $left->{last} - $left->{first} < 44100;
    print "capture matches\n";
' "$WORK/capture.raw" "$FRAMES" "$TRACK2" "$EXACT" || fail "the capture does not match the image"
echo "PASS"
