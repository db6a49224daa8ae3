#!/bin/sh
# The talv binary on a fake drive that stops answering (libcdio's real
# driver, the shim preloaded, its calls held for as long as a file says):
# a door lock that never returns leaves the keys working, and with every
# call of the drive held, Esc, Q and SIGTERM still end the program with the
# terminal restored. The waits are generous: they only tell a hang.
# Needs root for the node; skipped (77) without it or without tmux.
# Usage: talv_hanging_drive.sh TALV SHIM
SHIM=${2:?}
[ "$(id -u)" = 0 ] || { echo "SKIP: mknod needs root"; exit 77; }
command -v tmux >/dev/null 2>&1 || { echo "SKIP: tmux is not installed"; exit 77; }
. "$(dirname "$0")/../terminal/helpers/tmux.sh" "$1"
mknod "$WORK/sr0" b 11 0 2>/dev/null || { echo "SKIP: cannot make a device node"; exit 77; }

hang=$WORK/hang trace=$WORK/trace
start_shell
TALV="env TALV_FAKE_CD_NODE=$WORK/sr0 TALV_FAKE_CD_TRACKS=0:0,900:1,1500:0 TALV_FAKE_CD_LEADOUT=2250 TALV_FAKE_CD_HANG=$hang ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=$SHIM $TALV"

# press_until KEY PATTERN: presses KEY until a screen line matches PATTERN
# (the player drops keys typed while it finishes a command).
press_until() {
    _tries=40
    while :; do
        t send-keys -t talv "$1"
        _limit=20
        while [ "$_limit" -gt 0 ]; do
            screen_text | grep -Eq -- "$2" && return 0
            # A second press may have ended the screen looked for at once.
            [ -s "$WORK/rc" ] && return 0
            sleep 0.05
            _limit=$((_limit - 1))
        done
        _tries=$((_tries - 1))
        [ "$_tries" -gt 0 ] || fail "$1 was never acted on"
    done
}

wait_play() {
    _limit=400
    until grep -q " cmd=132 " "$trace" 2>/dev/null; do
        _limit=$((_limit - 1))
        [ "$_limit" -gt 0 ] || fail "no play request"
        sleep 0.05
    done
}

# The door lock never returns: the player goes on (the disc may or may not
# have been read before it), and Esc ends it.
echo lock > "$hang"
run_talv --no-sound "$WORK/sr0"
wait_for "Tracks" 30
press_until Escape "^     Enjoy\.\.\."
wait_for_file "$WORK/rc" 30  # the closing screen stands for ten seconds
expect_restored 0
rm -f "$hang"

# Every call of the drive held while it plays, its reader in a read: Esc,
# then Q, then SIGTERM end the program all the same.
for way in Escape Q TERM; do
    type_line "clear; echo BEFORE-TALV-MARKER"
    wait_for "^BEFORE-TALV-MARKER"
    rm -f "$trace"
    run_talv --no-sound --trace "$trace" "$WORK/sr0"
    wait_for " 3 Tracks" 30
    wait_play
    echo all > "$hang"
    sleep 0.5
    case $way in
    TERM) kill -TERM "$PID"; wait_for_file "$WORK/rc" 30; expect_restored 143 ;;
    Escape) press_until Escape "^     Enjoy\.\.\."; wait_for_file "$WORK/rc" 30; expect_restored 0 ;;
    Q) quit_talv; wait_for_file "$WORK/rc" 30; expect_restored 0 ;;
    esac
    rm -f "$hang"
done
echo "PASS"
