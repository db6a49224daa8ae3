# The player on a private session bus: playerctl finds it, sees it play,
# reads the track's title and performer from the sheet, and its play-pause
# and next act as the player's own keys (the trace shows the stop, the
# resume and the play), and so does a volume asked for; with --no-mpris it stays off the bus. Skipped (77)
# without dbus-daemon or playerctl.
. "$(dirname "$0")/helpers/tmux.sh" "$1"
for tool in dbus-daemon playerctl; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
trace=$WORK/trace
. "$(dirname "$0")/helpers/trace.sh"
trap '[ -f "$WORK/bus.pid" ] && kill "$(cat "$WORK/bus.pid")" 2>/dev/null; cleanup' EXIT

# until_is WANTED COMMAND...: until the command prints WANTED (liveness only).
until_is() {
    _want=$1
    shift
    _limit=400
    until [ "$("$@" 2>/dev/null)" = "$_want" ]; do
        _limit=$((_limit - 1))
        [ "$_limit" -gt 0 ] || fail "$* gives \"$("$@" 2>&1)\", not \"$_want\""
        sleep 0.05
    done
}

head -c $((2352 * 75 * 40)) /dev/zero >"$WORK/album.bin"
cat >"$WORK/album.cue" <<'SHEET'
PERFORMER "The Band"
TITLE "Live"
FILE "album.bin" BINARY
  TRACK 01 AUDIO
    TITLE "Opening"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Second Song"
    PERFORMER "A Guest"
    INDEX 01 00:20:00
SHEET

dbus-daemon --session --address="unix:path=$WORK/bus" --fork --print-pid >"$WORK/bus.pid" || fail "no dbus-daemon"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus"
start_shell
type_line "export DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS"
run_talv --no-sound --trace "$trace" "$WORK/album.cue"
wait_count_above ' cmd=132 ' 0 || fail "no play request in the trace"
until_is Playing playerctl -p talv status
until_is Opening playerctl -p talv metadata title
until_is "The Band" playerctl -p talv metadata artist

stops=$(count ' cmd=133 ')
playerctl -p talv play-pause || fail "play-pause refused"
wait_count_above ' cmd=133 ' "$stops" || fail "play-pause sent no stop"
until_is Paused playerctl -p talv status
# The release plays on from where the pause read the position.
plays=$(count ' cmd=132 ')
playerctl -p talv play-pause || fail "play-pause refused"
wait_count_above ' cmd=132 ' "$plays" || fail "play-pause did not release the pause"
until_is Playing playerctl -p talv status

# A volume asked for is reached with the volume keys: the channel request
# carries it (a quarter: 64 of 255 on both outputs) and the bus tells it.
channels=$(count ' cmd=12 ')
playerctl -p talv volume 0.25 || fail "volume refused"
wait_count_above ' cmd=12 ' "$channels" || fail "the volume sent no channel request"
until_is 0.250980 playerctl -p talv volume

playerctl -p talv next || fail "next refused"
until_is "Second Song" playerctl -p talv metadata title
until_is "A Guest" playerctl -p talv metadata artist
quit_talv
expect_restored 0

run_talv --no-sound --no-mpris "$WORK/album.cue"
wait_for "F1 +F2 +F3" 20
playerctl -l 2>/dev/null | grep -q talv && fail "talv is on the bus with --no-mpris"
quit_talv
expect_restored 0
echo "PASS"
