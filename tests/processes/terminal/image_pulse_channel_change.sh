# A channel change heard at once on the sound server's own output: talv
# plays a pattern image to a null sink that rewinds (unlike the tests'
# usual one, whose monitor is exact because it does not), L is pressed,
# and the first left-only sample captured from the sink's monitor must be
# a frame heard within 50 ms of the key. (The player restarts the play for
# L; the drive goes on from the sample heard, with the new channels.)
#
# How the capture is judged around the change: the monitor keeps what the
# sink had rendered ahead before the server rewound it, so the capture
# holds the pattern somewhat past the change and then the new sound from
# the rewind point on. What counts is where the new sound begins: its
# first frame against the frame heard when the channel request was made
# (the Q report before it, moved on by the time between them). Both are
# whole frames, so two frames (27 ms) more are allowed for that.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

. "$HERE/helpers/channel_request_capture.sh"
press_l_while_captured

perl -e "$HEARD_AT_REQUEST"'
    my $first;
    for (my $i = 0; $i + 1 < @s; $i += 2) {
        my ($l, $r) = @s[$i, $i + 1];
        next if $l == 0 && $r == 0;
        die "FAIL: sample " . ($i / 2) . " ($l, $r) is not from the image\n" if $l < 1000 || $r < 0 || $r > 588;
        if ($r == 0) { $first = $l - 1000 + 150; last; }
    }
    die "FAIL: the change is never heard\n" unless defined $first;
    my $late = ($first - $heard) / 75;
    printf "channel request at frame %.1f heard; left only from frame %d: %.1f ms\n", $heard, $first, 1000 * $late;
    die "FAIL: the change is heard more than 50 ms after the key\n" if $late > 0.050 + 2 / 75;
    die "FAIL: the change is heard before the key\n" if $late < -2 / 75;
' "$WORK/capture.raw" "$trace" || fail "the change is not heard at once"
echo "PASS"
