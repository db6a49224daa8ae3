# A trace that stops taking lines while the player runs: the player plays
# on with its screen intact, and once the terminal is back it says how many
# lines were lost. The file is limited to 4096 bytes (ulimit -f, with the
# signal that would end the program ignored, so writes fail with EFBIG).
. "$(dirname "$0")/helpers/tmux.sh" "$1"

. "$(dirname "$0")/helpers/screen_cells.sh"

trace=$WORK/trace
start_shell
type_line "ulimit -c 0; sh -c 'trap \"\" XFSZ; ulimit -f 8; echo \$\$ > $WORK/pid; exec $TALV --demo --speed 20 --trace $trace 2>$WORK/err'; echo \$? > $WORK/rc"
wait_for_file "$WORK/pid"
wait_for "Tracks"
# Full, and then ten changes of the clock, each after a position report
# that cannot be written (counted on the screen, not by the time it takes).
_limit=200
while [ "$(wc -c <"$trace")" -lt 4096 ]; do
    _limit=$((_limit - 1))
    [ "$_limit" -gt 0 ] || fail "the trace stopped growing at $(wc -c <"$trace") bytes"
    sleep 0.05
done
shown="" changes=0
_limit=600
while [ "$changes" -lt 11 ]; do
    [ -s "$WORK/rc" ] && fail "talv ended when its trace filled up: $(cat "$WORK/err")"
    capture play
    now=$(clock play)
    case $now in *"?"* | "") ;; *) [ "$now" = "$shown" ] || changes=$((changes + 1)) shown=$now ;; esac
    _limit=$((_limit - 1))
    [ "$_limit" -gt 0 ] || fail "the clock does not move on after the trace filled up: '$now'"
    sleep 0.05
done
wait_for "Tracks"
wait_for "F1    F2    F3"
screen_text | grep -q "No space\|File too large\|trace" && fail "a write error reached the player's screen"
quit_talv
expect_restored 0
grep -Eq "^talv: $trace: [0-9]+ trace lines? could not be written: File too large$" "$WORK/err" ||
    fail "no report of the lost lines: $(cat "$WORK/err")"
lost=$(sed -E 's/.*: ([0-9]+) trace line.*/\1/' "$WORK/err")
[ "$lost" -ge 10 ] || fail "only $lost lines reported lost over ten changes of the clock"
head -n 1 "$trace" | grep -q "^# talv .* --demo, speed 20$" || fail "the trace does not begin with its note: $(head -n 1 "$trace")"
echo "PASS"
