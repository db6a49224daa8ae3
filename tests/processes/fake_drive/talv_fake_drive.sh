#!/bin/sh
# The talv binary on the fake drive (libcdio's real driver, the shim
# preloaded): it finds the disc, locks the door and plays; Q leaves the
# door locked, SIGTERM unlocks it. Needs root for the node; skipped (77)
# without it or without tmux.
# Usage: talv_fake_drive.sh TALV SHIM
SHIM=${2:?}
[ "$(id -u)" = 0 ] || { echo "SKIP: mknod needs root"; exit 77; }
command -v tmux >/dev/null 2>&1 || { echo "SKIP: tmux is not installed"; exit 77; }
. "$(dirname "$0")/../terminal/helpers/tmux.sh" "$1"
mknod "$WORK/sr0" b 11 0 2>/dev/null || { echo "SKIP: cannot make a device node"; exit 77; }

calls=$WORK/calls trace=$WORK/trace
start_shell
TALV="env TALV_FAKE_CD_NODE=$WORK/sr0 TALV_FAKE_CD_TRACKS=0:0,900:1,1500:0 TALV_FAKE_CD_LEADOUT=2250 TALV_FAKE_CD_LOG=$calls ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=$SHIM $TALV"
wait_lock() {
    _limit=400
    until grep -q "^lock 1" "$calls" 2>/dev/null; do
        _limit=$((_limit - 1))
        [ "$_limit" -gt 0 ] || fail "the door was not locked"
        sleep 0.05
    done
}

run_talv --no-sound --trace "$trace" "$WORK/sr0"
wait_for " 3 Tracks" 20
wait_lock
_limit=200
until grep -q " cmd=132 " "$trace" 2>/dev/null; do
    _limit=$((_limit - 1))
    [ "$_limit" -gt 0 ] || fail "no play request"
    sleep 0.05
done
grep -q "^speed 4" "$calls" || fail "the drive was not slowed down"
quit_talv
expect_restored 0
grep -q "^lock 0" "$calls" && fail "Q unlocked the door: $(cat "$calls")"

rm -f "$calls"
run_talv --no-sound "$WORK/sr0"
wait_for " 3 Tracks" 20
wait_lock
kill -TERM "$PID"
wait_for_file "$WORK/rc"
[ "$(cat "$WORK/rc")" = 143 ] || fail "exit status $(cat "$WORK/rc"), expected 143"
tail -1 "$calls" | grep -q "^lock 0" || fail "SIGTERM left the door locked: $(cat "$calls")"
echo "PASS"
