# Without a redirector talv says so, shows the closing screen and ends with
# status 0, giving the terminal back. The clock runs 20 times faster, so each
# screen shows for a fraction of a second and is caught by capturing the
# pane continuously.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

fixture=$HERE/../../docs/examples/no-redirector.json
[ -f "$fixture" ] || fixture=$HERE/fixtures/no-redirector.json

start_shell
start_frames
run_talv --sim "$fixture" --speed 20
wait_for_file "$WORK/rc"
stop_frames
expect_restored 0

first_frame_with "MSCDEX not loaded... " 2 5
missing=$FRAME
first_frame_with "Press H for help during operation." 13 23
[ "$missing" -lt "$FRAME" ] || fail "the closing screen came before the message"
first_frame_with "MSCDEX and compatible CD-ROM device drivers required." 15 14
first_frame_with "Enjoy..." 21 6
echo "PASS"
