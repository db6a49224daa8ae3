# The demo's number, slide and cue keys on the real binary: "1" "1" plays
# track 11 and the big digits show it; right arrow twice then down plays
# from two ruler minutes further on; C then space restarts the track now
# playing at its start. The clock runs 5 times faster.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

. "$(dirname "$0")/helpers/screen_cells.sh"

trace=$WORK/trace
. "$(dirname "$0")/helpers/trace.sh"
# The start bytes (frame, second, minute, 0) of the last play request, in hex.
last_play_start() { grep ' cmd=132 ' "$trace" | tail -n 1 | sed 's/.* header>\([0-9A-Fa-f]*\) .*/\1/' | cut -c29-36 | tr 'A-F' 'a-f'; }
last_seek_start() { grep ' cmd=131 ' "$trace" | tail -n 1 | sed 's/.* header>\([0-9A-Fa-f]*\) .*/\1/' | cut -c41-48 | tr 'A-F' 'a-f'; }
# The disc minute of the last Q sub-channel report, in decimal.
last_minute() {
    grep ' cmd=3 ' "$trace" | grep ' block<0C' | tail -n 1 |
        sed 's/.* block<0C\(..\)\(..\)\(..\)\(..\)\(..\)\(..\)\(..\)\(..\).*/\8/' | tr 'a-f' 'A-F' |
        xargs -I{} printf '%d\n' 0x{}
}
# wait_for_plays N: until the trace holds more than N play requests.
wait_for_plays() {
    _limit=100
    while [ "$_limit" -gt 0 ] && [ "$(count ' cmd=132 ')" -le "$1" ]; do sleep 0.1; _limit=$((_limit - 1)); done
    [ "$(count ' cmd=132 ')" -gt "$1" ] || fail "no new play request after $2"
}

start_shell
run_talv --demo --speed 5 --trace "$trace"
wait_for "F1 +F2 +F3" 20
wait_for_plays 0 "the start"
sleep 1

# "1" waits for a second digit, "1" then plays track 11 (44:16:16).
plays=$(count ' cmd=132 ')
t send-keys -t talv 1
wait_for "Start Track:" 10
t send-keys -t talv 1
wait_for_plays "$plays" '"1" "1"'
[ "$(last_play_start)" = "10102c00" ] || fail "track 11 not played from its start: $(last_play_start)"
_limit=100
while :; do
    capture eleven
    case $(clock eleven) in "11 "*) break ;; esac
    _limit=$((_limit - 1))
    [ "$_limit" -gt 0 ] || fail "the big digits show '$(clock eleven)', not track 11"
    sleep 0.05
done

# Two minutes on along the ruler, then down: second 0 of that minute.
sleep 1
minute=$(last_minute)
plays=$(count ' cmd=132 ')
t send-keys -t talv Right
sleep 0.3
t send-keys -t talv Right
sleep 0.3
t send-keys -t talv Down
wait_for_plays "$plays" "right, right, down"
expected=$(printf '0000%02x00' $((minute + 2)))
[ "$(last_play_start)" = "$expected" ] || fail "slide from minute $minute played from $(last_play_start), expected $expected"

# C holds the drive at the start of track 11, space plays from there.
sleep 1
seeks=$(count ' cmd=131 ')
t send-keys -t talv C
_limit=100
while [ "$_limit" -gt 0 ] && [ "$(count ' cmd=131 ')" -le "$seeks" ]; do sleep 0.1; _limit=$((_limit - 1)); done
[ "$(last_seek_start)" = "10102c00" ] || fail "C did not seek to the start of track 11: $(last_seek_start)"
plays=$(count ' cmd=132 ')
sleep 0.5
t send-keys -t talv Space
wait_for_plays "$plays" "C, space"
[ "$(last_play_start)" = "10102c00" ] || fail "the release after C started at $(last_play_start)"

quit_talv
expect_restored 0
echo "PASS"
