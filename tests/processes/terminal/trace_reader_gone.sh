# A trace read through a named pipe whose reader goes away: the lines that
# follow cannot be written (the pipe is broken) and are counted as lost, as
# on a full disk; the player plays on with its screen intact, Q ends it
# with its own status, the terminal is given back, and the lost lines are
# told once it is.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

. "$(dirname "$0")/helpers/screen_cells.sh"

trace=$WORK/trace
mkfifo "$trace"
# The reader takes the first lines and goes.
head -n 5 "$trace" >"$WORK/read" &
reader=$!
start_shell
type_line "ulimit -c 0; sh -c 'echo \$\$ > $WORK/pid; exec $TALV --demo --speed 20 --trace $trace 2>$WORK/err'; echo \$? > $WORK/rc"
wait_for_file "$WORK/pid"
wait "$reader"
wait_for "Tracks"
# Ten changes of the clock after the reader went, each after a position
# report, each of them a trace line that cannot be written.
shown="" changes=0
_limit=600
while [ "$changes" -lt 10 ]; do
    [ -s "$WORK/rc" ] && fail "talv ended when its trace reader went away, status $(cat "$WORK/rc")"
    capture play
    now=$(clock play)
    case $now in *"?"* | "") ;; *) [ "$now" = "$shown" ] || changes=$((changes + 1)) shown=$now ;; esac
    _limit=$((_limit - 1))
    [ "$_limit" -gt 0 ] || fail "the clock does not move on after the trace reader went: '$now'"
    sleep 0.05
done
wait_for "F1    F2    F3"
quit_talv
expect_restored 0
grep -Eq "^talv: $trace: [0-9]+ trace lines? could not be written: Broken pipe$" "$WORK/err" ||
    fail "no report of the lost lines: $(cat "$WORK/err")"
echo "PASS"
