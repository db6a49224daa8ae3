#!/bin/sh
# The terminal's wait for a key with the session bus among what it sleeps
# on, under tmux: an action from playerctl reaches the waiting player at
# once, a key still does, and the terminal is given back at the end.
# Skipped (77) without tmux, dbus-daemon or playerctl.
# Usage: mpris_terminal.sh PROBE
. "$(dirname "$0")/../terminal/helpers/tmux.sh" "$1"
for tool in dbus-daemon playerctl; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
trap '[ -f "$WORK/bus.pid" ] && kill "$(cat "$WORK/bus.pid")" 2>/dev/null; cleanup' EXIT

# wait_for_line FILE LINE [SECONDS]: until FILE holds LINE (liveness only).
wait_for_line() {
    _limit=$(( ${3:-30} * 20 ))
    while [ "$_limit" -gt 0 ]; do
        grep -qx -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.05
        _limit=$((_limit - 1))
    done
    fail "no line \"$2\" in $1 within ${3:-30} s: $(cat "$1" 2>/dev/null)"
}

dbus-daemon --session --address="unix:path=$WORK/bus" --fork --print-pid >"$WORK/bus.pid" || fail "no dbus-daemon"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus"
start_shell
type_line "export DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS"
run_talv --terminal "$WORK/log"
wait_for_line "$WORK/log" "ready org.mpris.MediaPlayer2.talv"
[ "$(pane '#{alternate_on}')" = 1 ] || fail "the probe did not take the terminal"

playerctl -p talv play-pause || fail "play-pause refused"
wait_for_line "$WORK/log" playPause

[ "$(playerctl -p talv status)" = Playing ] || fail "the status is not Playing"
t send-keys -t talv x
wait_for_line "$WORK/log" "key x"
playerctl -p talv next || fail "next refused"
wait_for_line "$WORK/log" next
quit_talv q
expect_restored 0
echo "PASS"
