# Esc reaches the player at once as key 27 (it ends the program through the
# closing screen), while escape sequences the terminal library does not know
# are dropped whole instead of arriving as Esc and junk.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

still_running() {
    sleep 1
    [ -s "$WORK/rc" ] && fail "talv ended on $1"
    screen_text | grep -q "Enjoy" && fail "$1 was taken for Esc"
    [ "$(pane '#{alternate_on}')" = 1 ] || fail "talv left its screen on $1"
}

start_shell
run_talv --demo --speed 10
wait_for "F1 +F2 +F3"
t send-keys -t talv -H 1b 5b 39 39 7e    # CSI 99 ~: no such key
still_running "an unknown CSI sequence"
t send-keys -t talv -H 1b 5b 3c 30 3b 31 3b 31 4d    # a mouse report
still_running "a mouse report"
t send-keys -t talv -H 1b 4f 5a    # SS3 Z: no such key
still_running "an unknown SS3 sequence"
t send-keys -t talv -H 1b 78    # Alt-x
still_running "Alt-x"
# Esc is pressed again only while the player has not taken it (it drops
# keys typed while it finishes a command).
tries=10
while :; do
    t send-keys -t talv Escape
    limit=20
    while [ "$limit" -gt 0 ]; do
        screen_text | grep -q "^     Enjoy\.\.\." && break 2
        [ -s "$WORK/rc" ] && fail "talv ended on Esc without the closing screen"
        sleep 0.05
        limit=$((limit - 1))
    done
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "Esc never reached the player"
done
expect_restored 0
echo "PASS"
