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
echo "PASS"
