# A sound server that stops answering (its process stopped, not gone)
# while a disc image plays through it directly: a pause, whose cork the
# server never confirms, must not hold the player; the keys still work,
# and once the server answers again Q ends the program with the terminal
# restored. Skipped where PulseAudio is missing or cannot start.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

. "$HERE/helpers/private_sound.sh"

write_pattern 4500
printf 'FILE "pattern.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$WORK/pattern.cue"

play_through pulse
sleep 2

kill -STOP "$pa"
t send-keys -t talv " "
# The pause gives the silent server a moment per request; keys typed
# meanwhile are flushed with the command, so H is pressed until it shows.
tries=15
until screen_text | grep -q "Cue to track begin"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the player did not answer H with the sound server stopped"
    t send-keys -t talv "H"
    sleep 2
done
kill -CONT "$pa"
t send-keys -t talv Escape
sleep 1
quit_talv
expect_restored 0
echo "PASS"
