# A trace read through a named pipe whose reader stops reading: once the
# pipe is full the lines that follow cannot be written and are counted as
# lost; the player never waits on the pipe, so it plays on and Q ends it.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

. "$(dirname "$0")/helpers/screen_cells.sh"

trace=$WORK/trace
mkfifo "$trace"
# The reader opens the pipe and reads nothing.
sleep 1000 <"$trace" &
reader=$!
cleanup_reader() { kill "$reader" 2>/dev/null; cleanup; }
trap cleanup_reader EXIT
start_shell
type_line "ulimit -c 0; sh -c 'echo \$\$ > $WORK/pid; exec $TALV --demo --speed 100 --trace $trace 2>$WORK/err'; echo \$? > $WORK/rc"
wait_for_file "$WORK/pid"
wait_for "Tracks"
# The pipe holds some 64 KB, filled in a second or two at this speed. The
# clock (a second of the disc every 10 ms here) must keep moving long
# after; a player waiting on the full pipe shows the same for good.
shown="" changes=0 same=0
while [ "$changes" -lt 100 ]; do
    [ -s "$WORK/rc" ] && fail "talv ended when its trace reader stalled, status $(cat "$WORK/rc")"
    capture play
    now=$(clock play)
    case $now in
    *"?"* | "") ;;
    "$shown") same=$((same + 1)) ;;
    *) changes=$((changes + 1)) shown=$now same=0 ;;
    esac
    [ "$same" -lt 200 ] || fail "the clock stopped at '$now' after $changes changes: the player waits on the full pipe"
    sleep 0.05
done
quit_talv
expect_restored 0
grep -Eq "^talv: $trace: [0-9]+ trace lines? could not be written: Resource temporarily unavailable$" "$WORK/err" ||
    fail "no report of the lost lines: $(cat "$WORK/err")"
echo "PASS"
