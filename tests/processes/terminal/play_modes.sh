# The play modes on the demo disc: R shows the track panel and R again the
# time panel; B, a wait and F mark a section that | plays and the player
# then starts again from the same begin mark by itself; M shows the queue
# menu and Esc closes it; / shuffles and the Que heading shows the head.
# The clock runs 10 times faster.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

trace=$WORK/trace
. "$(dirname "$0")/helpers/trace.sh"
# The start field of every play request sent, from line $1 of the trace on.
play_starts() { tail -n +"$1" "$trace" | grep ' cmd=132 ' | sed 's/.* header>\(.\{28\}\)\(.\{8\}\).*/\2/'; }

# press KEY PATTERN: the key until a line matches. A key typed just as the
# player starts the disc by itself is lost to it, so it may go again.
press() {
    _tries=10
    while [ "$_tries" -gt 0 ]; do
        t send-keys -t talv "$1"
        _limit=20
        while [ "$_limit" -gt 0 ]; do
            screen_text | grep -Eq -- "$2" && return 0
            sleep 0.05
            _limit=$((_limit - 1))
        done
        _tries=$((_tries - 1))
    done
    fail "no line matching '$2' after $1"
}

start_shell
run_talv --demo --speed 10 --trace "$trace"
wait_for "F1 +F2 +F3" 20
_limit=100
while [ "$_limit" -gt 0 ] && [ "$(count ' cmd=132 ')" -lt 1 ]; do sleep 0.1; _limit=$((_limit - 1)); done
[ "$(count ' cmd=132 ')" -ge 1 ] || fail "no play request in the trace"

press R "Track  Repeat"
press R "Begin  Repeat  Finish"

# Section repeat with the time panel: a section of some ten seconds.
t send-keys -t talv B
sleep 1
t send-keys -t talv F
sleep 0.3
from=$(( $(wc -l < "$trace") + 1 ))
t send-keys -t talv '|'
# The replay, and after it ends the restart from the same mark.
_limit=100
while [ "$_limit" -gt 0 ] && [ "$(play_starts "$from" | wc -l)" -lt 2 ]; do sleep 0.1; _limit=$((_limit - 1)); done
[ "$(play_starts "$from" | wc -l)" -ge 2 ] || fail "the section was not played again"
[ "$(play_starts "$from" | sort -u | wc -l)" -eq 1 ] || fail "the plays start at different places: $(play_starts "$from" | tr '\n' ' ')"

press M "ToggleQue  Fill  Clear  Shuffle  Insert  Delete < > StepQue"
t send-keys -t talv Escape
wait_for_gone "ToggleQue" || fail "Esc did not close the queue menu"

press / "[0-9] Que"

quit_talv
expect_restored 0
echo "PASS"
