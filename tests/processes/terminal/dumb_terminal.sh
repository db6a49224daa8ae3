# A terminal that cannot place the cursor (TERM=dumb) cannot show the
# player: it is refused at start with what it lacks, the terminal left as
# it was, rather than drawing one row and playing blind.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

start_shell
type_line "ulimit -c 0; TERM=dumb $TALV --demo 2>$WORK/err; echo \$? > $WORK/rc"
wait_for_file "$WORK/rc" 20
expect_restored 1
grep -q '^talv: the terminal type "dumb" cannot place the cursor' "$WORK/err" ||
    fail "no message saying what the terminal lacks: $(cat "$WORK/err")"
[ "$(wc -l <"$WORK/err")" = 1 ] || fail "more than the one message: $(cat "$WORK/err")"
echo "PASS"
