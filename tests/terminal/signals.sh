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
# takes the orderly end at once, not the grace alarm three seconds later.
RULE="════════════════════════════════════════════════════════════════════════════════"
run_talv --demo
wait_for "Tracks"
tries=10
until t send-keys -t talv H && wait_for_gone "^$RULE\$" 1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "H does not show the help page"
done
wait_for "^  Keys       Operating Functions$"
sent=$(date +%s%N)
kill -s TERM "$PID"
expect_restored 143
took=$(( ($(date +%s%N) - sent) / 1000000 ))
[ "$took" -lt 1500 ] || fail "SIGTERM on the help page took $took ms to end the program"
echo "PASS"
