# The sound server goes away while a disc image plays and comes back,
# sourced by the tests with DEVICE (talv's --audio-device): the private
# PulseAudio is killed for a second and started again, and the capture of
# its monitor must hold the image's samples again after the restart, the
# player still running. Skipped where PulseAudio is missing or cannot
# start.
. "$(dirname "$0")/helpers/tmux.sh" "$1"
: "${DEVICE:?}"

. "$HERE/helpers/private_sound.sh"

# The pattern, one track of 60 s.
FRAMES=4500
write_pattern "$FRAMES"
printf 'FILE "pattern.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$WORK/pattern.cue"

play_through "$DEVICE"
sleep 2

# The server dies with the stream; a second later a new one starts.
kill -9 "$pa"
wait "$pa" 2>/dev/null
pa=""
sleep 1
start_private_pulseaudio "$WORK/pulse" || fail "the private PulseAudio did not start again"
start_capture cdtest
# Patient: the player tries again after a growing pause of up to 4 s.
sleep 8
stop_capture
quit_talv
expect_restored 0

# After the restart: a second or more of the image's samples, one after
# the other.
perl -e '
    open my $in, "<:raw", $ARGV[0] or die "no capture\n";
    local $/; my @s = unpack("s<*", <$in>);
    my ($longest, $run, $last) = (0, 0, -2);
    for (my $i = 0; $i + 1 < @s; $i += 2) {
        my ($l, $r) = @s[$i, $i + 1];
        my $at = ($l - 1000) * 588 + $r - 1;
        $run = ($l != 0 && $at == $last + 1) ? $run + 1 : 1;
        $last = $at;
        $longest = $run if $run > $longest;
    }
    printf "longest run after the restart: %.2f s\n", $longest / 44100;
    die "FAIL: the image is not heard again after the restart\n" if $longest < 44100;
' "$WORK/capture.raw" || fail "no play after the sound server came back"
echo "PASS"
