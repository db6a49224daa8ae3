# A volume change heard at once on the sound server's own output: talv
# plays a pattern image with the right channel at half volume (TALV VR:128)
# and without the restart a channel change can make (VS:), so L sends the
# channel request alone, taking the right volume to 0; the sink holds
# seconds of sound, which the output must write again from the frame heard.
# The first frame without its right channel captured from a null sink that
# rewinds must be a frame heard within 50 ms of the request.
#
# How the capture is judged around the change: the monitor keeps what the
# sink had rendered ahead before the server rewound it, so the capture
# holds the old volume somewhat past the change and then the new one from
# the rewind point on. What counts is where the new volume begins: its
# first frame against the frame heard when the request was made (the Q
# report before it, moved on by the time between them). Both are whole
# frames, so two frames (27 ms) more are allowed for that.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

TALV="env TALV=VS:VR:128 $TALV"
. "$HERE/helpers/channel_request_capture.sh"
press_l_while_captured
[ "$(count ' cmd=132 ')" -eq "$PLAYS_BEFORE_L" ] || fail "the channel request restarted the play"

perl -e "$HEARD_AT_REQUEST"'
    # At half volume the right channel is the place in the frame, (k + 1)
    # * 128 / 255 rounded towards zero: 0 only on a frame s first sample.
    my ($first, $loudest, $heardBefore);
    for (my $i = 0; $i + 3 < @s; $i += 2) {
        my ($l, $r) = @s[$i, $i + 1];
        next if $l == 0 && $r == 0;
        die "FAIL: sample " . ($i / 2) . " ($l, $r) is not from the image\n"
            if $l < 1000 || $l >= 1000 + 2250 || $r < 0 || $r > 588 * 128 / 255;
        if ($r == 0 && $s[$i + 3] == 0 && $s[$i + 2] == $l) { $first = $l - 1000 + 150; last; }
        $heardBefore++;
        $loudest = $r if $r > ($loudest // 0);
    }
    die "FAIL: the right channel is not heard at half volume before the change\n"
        unless $heardBefore && $loudest == int(588 * 128 / 255);
    die "FAIL: the change is never heard\n" unless defined $first;
    my $late = ($first - $heard) / 75;
    printf "volume request at frame %.1f heard; right channel off from frame %d: %.1f ms\n", $heard, $first, 1000 * $late;
    die "FAIL: the change is heard more than 50 ms after the request\n" if $late > 0.050 + 2 / 75;
    die "FAIL: the change is heard before the request\n" if $late < -2 / 75;
' "$WORK/capture.raw" "$trace" || fail "the volume change is not heard at once"
echo "PASS"
