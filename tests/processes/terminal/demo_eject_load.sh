# The demo disc plays by itself (its position moves in the trace), F1 opens
# the tray, F1 again closes it and the disc is read and played again, and Q
# ends the program with the terminal given back. The clock runs 20 times
# faster.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

trace=$WORK/trace
. "$(dirname "$0")/helpers/trace.sh"

start_shell
run_talv --demo --speed 20 --trace "$trace"
wait_for "F1 +F2 +F3" 20
# Playing: two position reports some time apart differ.
_limit=100
while [ "$_limit" -gt 0 ] && [ "$(count ' cmd=132 ')" -lt 1 ]; do sleep 0.1; _limit=$((_limit - 1)); done
[ "$(count ' cmd=132 ')" -ge 1 ] || fail "no play request in the trace"
first=$(last_position)
sleep 1
second=$(last_position)
[ -n "$first" ] && [ "$first" != "$second" ] || fail "the position does not move ($first, $second)"

# F1 ejects: the eject request goes out and the tray is drawn open.
t send-keys -t talv F1
wait_for "INSERT  DISC" 20
[ "$(count ' cmd=12 .* block>00')" -ge 1 ] || fail "no eject request"
plays=$(count ' cmd=132 ')

# F1 now loads: the tray closes, the disc is read again and played.
t send-keys -t talv F1
_limit=200
while [ "$_limit" -gt 0 ] && [ "$(count ' cmd=132 ')" -le "$plays" ]; do sleep 0.1; _limit=$((_limit - 1)); done
[ "$(count ' cmd=132 ')" -gt "$plays" ] || fail "the disc was not played after loading"
[ "$(count ' cmd=12 .* block>05')" -ge 1 ] || fail "no close-tray request"
screen_text | grep -q "INSERT  DISC" && fail "the tray is still drawn open"

quit_talv
expect_restored 0
echo "PASS"
