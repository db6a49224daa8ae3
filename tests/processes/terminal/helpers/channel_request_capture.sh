# Shared by the tests that judge how soon a channel request is heard on the
# sound server's own output. Source it after tmux.sh: it starts the tests'
# PulseAudio with a second null sink, cdrewind, that rewinds (the monitor
# then keeps what the sink had rendered before a rewind, so only where the
# new sound begins can be judged), and writes the 30-s pattern image.
#
#   press_l_while_captured   plays the image to cdrewind while its monitor
#                            is captured, presses L 3 s in and ends the
#                            player 2 s after the channel request; the plays
#                            requested before L are in $PLAYS_BEFORE_L
#   HEARD_AT_REQUEST         the start of a perl program over the capture
#                            and the trace (its two arguments): $heard is the
#                            frame heard when the channel request was made
#                            (the Q report before it, moved on by the time
#                            between them), @s the captured samples
. "$HERE/helpers/private_sound.sh"
pactl load-module module-null-sink sink_name=cdrewind rate=44100 channels=2 format=s16le >/dev/null ||
    fail "no rewinding null sink"

FRAMES=2250
write_pattern "$FRAMES"
printf 'FILE "pattern.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$WORK/pattern.cue"

press_l_while_captured() {
    start_capture cdrewind
    sleep 0.3
    play_through pulse:cdrewind
    sleep 3
    _requests=$(count ' cmd=12 ')
    PLAYS_BEFORE_L=$(count ' cmd=132 ')
    t send-keys -t talv L
    wait_count_above ' cmd=12 ' "$_requests" || fail "no channel request"
    sleep 2
    quit_talv
    expect_restored 0
    sleep 0.3
    stop_capture
}

# shellcheck disable=SC2016
HEARD_AT_REQUEST='
    my ($file, $trace) = @ARGV;
    sub secs { my ($h, $m, $s) = split /:/, $_[0]; return $h * 3600 + $m * 60 + $s; }
    open my $t, "<", $trace or die "no trace\n";
    my (@q, $change);
    while (<$t>) {
        my ($time) = /^(\d\d:\d\d:\d\d\.\d+) /;
        next unless defined $time;
        if (/ cmd=3 / && / block<0C(\w{20})/) {
            my @b = map { hex } unpack("(A2)*", $1);
            push @q, [secs($time), ($b[7] * 60 + $b[8]) * 75 + $b[9]] if ($b[0] & 0x0F) == 1;
        }
        $change = secs($time) if / cmd=12 /;
    }
    my ($before) = grep { $_->[0] <= $change } reverse @q;
    die "FAIL: no Q report before the channel request\n" unless $before;
    my $heard = $before->[1] + ($change - $before->[0]) * 75;
    open my $in, "<:raw", $file or die "no capture\n";
    local $/; my @s = unpack("s<*", <$in>);
'
