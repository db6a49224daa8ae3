# Signals that end a running talv give the terminal back: SIGTERM and SIGHUP
# through the orderly end (status 128 + signal), a crash signal through the
# emergency reset (death by that signal).
. "$(dirname "$0")/helpers/tmux.sh" "$1"

start_shell
for case in TERM:143 HUP:129 SEGV:139; do
    sig=${case%:*} status=${case#*:}
    run_talv --demo
    wait_for "Tracks"
    [ "$(pane '#{alternate_on}')" = 1 ] || fail "talv is not on the alternate screen"
    kill -s "$sig" "$PID"
    expect_restored "$status"
    type_line "clear; echo BEFORE-TALV-MARKER"
    wait_for "^BEFORE-TALV-MARKER"
done
# In a long wait (the help page sleeps until a key or 20 s) SIGTERM still
# takes the orderly end, not the grace alarm three seconds later: the
# orderly end exits with status 128 + 15, the alarm's end is a death by the
# signal. The shell shows both as 143; perl tells them apart.
cat >"$WORK/how.pl" <<'PERL'
defined(my $pid = fork) or die "fork: $!";
if ($pid == 0) {
    open(my $f, '>', "$ENV{WORK}/pid") or die; print $f "$$\n"; close $f;
    exec @ARGV or die "exec: $!";
}
waitpid($pid, 0);
open(my $f, '>', "$ENV{WORK}/how") or die;
print $f (($? & 127) ? "signal " . ($? & 127) : "exit " . ($? >> 8)), "\n";
close $f;
exit(($? & 127) ? 128 + ($? & 127) : $? >> 8);
PERL
RULE="════════════════════════════════════════════════════════════════════════════════"
rm -f "$WORK/rc" "$WORK/pid" "$WORK/how"
type_line "ulimit -c 0; WORK=$WORK perl $WORK/how.pl $TALV --demo; echo \$? > $WORK/rc"
wait_for_file "$WORK/pid"
PID=$(cat "$WORK/pid")
wait_for "Tracks"
tries=10
until t send-keys -t talv H && wait_for_gone "^$RULE\$" 1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "H does not show the help page"
done
wait_for "^  Keys       Operating Functions$"
kill -s TERM "$PID"
expect_restored 143
[ "$(cat "$WORK/how")" = "exit 143" ] ||
    fail "SIGTERM on the help page ended the program by $(cat "$WORK/how"), not by the orderly end"
echo "PASS"
