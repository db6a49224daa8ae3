# A window below 80x25 holds the player on a message naming the size; grown
# again the page comes back whole; Q on the message ends the program.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

message() { echo "Talvern needs a terminal of at least 80x25; this one is $1. Enlarge it, or press Q to quit."; }

page_shown() {
    wait_for "^═{80}$"
    wait_for "Tracks"
    wait_for "Minutes"
    screen_text | grep -q "needs a terminal" && fail "the message stays after the window grew"
}

start_shell
# Too small from the start.
t resize-window -t talv -x 70 -y 20
run_talv --demo
wait_for_text "$(message 70x20)"
screen_text | grep -q "Tracks" && fail "the page shows beside the message"
t resize-window -t talv -x 80 -y 25
page_shown

# Too few rows only, then back.
t resize-window -t talv -x 100 -y 24
wait_for_text "$(message 100x24)"
t resize-window -t talv -x 100 -y 30
page_shown

# Keys typed on the message are dropped, except Q, which ends the program.
t resize-window -t talv -x 60 -y 30
wait_for_text "$(message 60x30)"
t send-keys -t talv h
sleep 0.2
wait_for_text "$(message 60x30)"
t send-keys -t talv q
expect_restored 0
echo "PASS"
