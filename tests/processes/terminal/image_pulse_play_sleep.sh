# Play-sleep heard through the sound server's own output: a section marked
# in section repeat, "=" and "|": the three beeps (5000 Hz, 55 ms each, a
# second apart) must each be heard whole, on silence, and the section must
# follow the last one from its first sample: the play that starts while the
# last beep still sounds waits for it to end. The tests' usual null sink
# (it does not rewind, so its monitor is exact) is captured.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

. "$HERE/helpers/private_sound.sh"

# The pattern, 20 s.
FRAMES=1500
write_pattern "$FRAMES"
printf 'FILE "pattern.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$WORK/pattern.cue"

start_capture cdtest
sleep 0.3
play_through pulse
sleep 1
t send-keys -t talv B
sleep 2
t send-keys -t talv F
sleep 0.3
t send-keys -t talv S
sleep 0.3
t send-keys -t talv =
wait_for "Play Sleep Available" 10
from=$(($(wc -l <"$trace") + 1))
t send-keys -t talv '|'
# Three beeps a second apart, then two seconds of the section.
sleep 5
quit_talv
expect_restored 0
sleep 0.3
stop_capture

# The section's start: the address of the play request after "|" (the
# minute, second and frame bytes at offsets 14 to 16 of the header).
start=$(tail -n +"$from" "$trace" | grep ' cmd=132 ' | head -n 1 | sed 's/.* header>\(.\{28\}\)\(.\{6\}\).*/\2/')
[ -n "$start" ] || fail "no play request after |"

perl -e '
    my ($file, $start) = @ARGV;
    my ($frame, $second, $minute) = map { hex } unpack("(A2)*", $start);
    my $first = ((($minute * 60) + $second) * 75 + $frame - 150) * 588;
    open my $in, "<:raw", $file or die "no capture\n";
    local $/; my @s = unpack("s<*", <$in>);
    # Stretches of samples alike in both channels (the pattern never is),
    # a tenth of a second of silence or more between them; after the last,
    # the pattern again.
    my (@tones, $last, $i);
    for ($i = 0; $i + 1 < @s; $i += 2) {
        my ($l, $r) = @s[$i, $i + 1];
        last if $l != $r && @tones == 3;
        next if $l != $r || $l == 0;
        my $at = $i / 2;
        if (!@tones || $at - $tones[-1][1] > 4410) { push @tones, [$at, $at]; } else { $tones[-1][1] = $at; }
        $last = $at;
    }
    for (; $i + 1 < @s; $i += 2) { last if $s[$i] != 0 || $s[$i + 1] != 0; }
    die "FAIL: " . scalar(@tones) . " beeps heard, not 3\n" if @tones != 3;
    # 55 ms is 2423 frames; the soft edges start and end at zero.
    for (@tones) {
        my $length = $_->[1] - $_->[0] + 1;
        printf "beep of %d frames\n", $length;
        die "FAIL: a beep of $length frames is not whole\n" if $length < 2423 - 4 || $length > 2423;
    }
    die "FAIL: no section after the beeps\n" if $i + 1 >= @s;
    my $at = ($s[$i] - 1000) * 588 + $s[$i + 1] - 1;
    printf "the section from sample %d (its first: %d), %d frames after the last beep\n", $at, $first, $i / 2 - $last - 1;
    die "FAIL: the section starts at sample $at, not at its first, $first\n" if $at != $first;
    for (my $n = 0; $n < 44100; ++$n, $i += 2) {
        die "FAIL: the section is not heard whole\n"
            if $i + 1 >= @s || ($s[$i] - 1000) * 588 + $s[$i + 1] - 1 != $first + $n;
    }
    print "capture matches\n";
' "$WORK/capture.raw" "$start" || fail "the beeps and the section do not match"
echo "PASS"
