# Two disc images, played without sound: each is a drive, the first plays by
# itself and its position moves with the clock, F1 takes the disc out and F1
# again puts it back and plays it, and Q ends the program with the terminal
# given back.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

trace=$WORK/trace
. "$(dirname "$0")/helpers/trace.sh"

# Two tracks of 15 s of silence, and a one-track disc.
head -c $((2352 * 75 * 30)) /dev/zero >"$WORK/album.bin"
printf 'FILE "album.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:15:00\n' \
    >"$WORK/album.cue"
printf 'FILE "album.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$WORK/single.cue"

start_shell
run_talv --no-sound --trace "$trace" "$WORK/album.cue" "$WORK/single.cue"
# Two drives in the drive list, D: current, while the list is up (reading
# the disc gives its place to the empty right box).
wait_for 'Drive D:' 20 || fail "drive D: is not shown"
wait_for '■ ■ - - - - - -' 5 || fail "the drive list does not hold two drives"
wait_for "F1 +F2 +F3" 20
wait_count_above ' cmd=132 ' 0 || fail "no play request in the trace"
first=$(last_position)
[ -n "$first" ] || fail "no position report in the trace"
# Generous: only a position that never moves fails.
_limit=600
until [ "$(last_position)" != "$first" ]; do
    _limit=$((_limit - 1))
    [ "$_limit" -gt 0 ] || fail "the position does not move from $first"
    sleep 0.05
done

t send-keys -t talv F1
wait_for "INSERT  DISC" 20
plays=$(count ' cmd=132 ')
t send-keys -t talv F1
wait_count_above ' cmd=132 ' "$plays" || fail "the disc was not played after loading"
screen_text | grep -q "INSERT  DISC" && fail "the tray is still drawn open"

quit_talv
expect_restored 0
echo "PASS"
