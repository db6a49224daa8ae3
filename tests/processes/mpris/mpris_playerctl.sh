#!/bin/sh
# The MPRIS service end to end on a session bus of its own: playerctl sees
# the player under its name, its actions reach the player, its metadata
# carries the sheet's CD-Text, its status follows the player's and is
# signalled as it changes, busctl lists both interfaces; when the bus ends
# the player goes on without it. Without a session bus the player says
# nothing about one. Skipped (77) without dbus-daemon or playerctl.
# Usage: mpris_playerctl.sh PROBE
PROBE=${1:?}
for tool in dbus-daemon playerctl busctl; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talv-mpris.XXXXXX")
cleanup() {
    [ -n "${FOLLOW:-}" ] && kill "$FOLLOW" 2>/dev/null
    [ -n "${FOLLOW_TITLE:-}" ] && kill "$FOLLOW_TITLE" 2>/dev/null
    [ -n "${SECOND:-}" ] && kill "$SECOND" 2>/dev/null
    [ -n "${PLAYER:-}" ] && kill "$PLAYER" 2>/dev/null
    [ -f "$WORK/bus.pid" ] && kill "$(cat "$WORK/bus.pid")" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
# A wait that never ends is ended by the test's time-out, which cleans up too.
trap 'exit 1' TERM INT HUP
fail() {
    echo "FAIL: $*"
    echo "--- the player printed:"; cat "$WORK/out" 2>/dev/null
    echo "--- on stderr:"; cat "$WORK/err" 2>/dev/null
    exit 1
}
# Waits (as long as the test may run) until FILE holds a line TEXT.
await() {
    while ! grep -qx -- "$2" "$1" 2>/dev/null; do
        [ -n "${PLAYER:-}" ] && ! kill -0 "$PLAYER" 2>/dev/null && fail "the player ended waiting for \"$2\" in $1"
        sleep 0.05
    done
}
expect() {
    got=$("$@" 2>&1)
    [ "$got" = "$WANT" ] || fail "$* gave \"$got\", not \"$WANT\""
}

# No session bus at all: nothing to say, and nothing said.
env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$WORK/none" "$PROBE" >"$WORK/out" 2>"$WORK/err" || fail "the player failed without a bus"
[ -s "$WORK/out" ] || [ -s "$WORK/err" ] && fail "the player spoke without a bus"
env DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-such-bus" "$PROBE" >"$WORK/out" 2>"$WORK/err" || fail "the player failed on a bus that is not there"
[ -s "$WORK/out" ] || [ -s "$WORK/err" ] && fail "the player spoke about a bus that is not there"

# A disc of two tracks of five seconds with CD-Text.
head -c $((2352 * 750)) /dev/zero >"$WORK/disc.bin"
printf 'TITLE "Test Disc"\nPERFORMER "Disc Band"\nFILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    TITLE "Intro"\n    PERFORMER "Solo"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE "Caf\303\251"\n    INDEX 01 00:05:00\n' >"$WORK/disc.cue"

dbus-daemon --session --address="unix:path=$WORK/bus" --fork --print-pid >"$WORK/bus.pid" || fail "no dbus-daemon"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus"
"$PROBE" "$WORK/disc.cue" >"$WORK/out" 2>"$WORK/err" &
PLAYER=$!
await "$WORK/out" "ready org.mpris.MediaPlayer2.talv"

WANT=talv expect playerctl -l
WANT=Stopped expect playerctl -p talv status
WANT=Intro expect playerctl -p talv metadata title
WANT=Solo expect playerctl -p talv metadata artist
WANT=1 expect playerctl -p talv metadata xesam:trackNumber
WANT=5000000 expect playerctl -p talv metadata mpris:length
WANT="'/org/mpris/MediaPlayer2/talv/track/1'" expect playerctl -p talv metadata mpris:trackid

# Every change of status and of the track is signalled to whoever follows it.
playerctl -p talv status --follow >"$WORK/follow" 2>&1 &
FOLLOW=$!
await "$WORK/follow" Stopped
playerctl -p talv metadata title --follow >"$WORK/follow-title" 2>&1 &
FOLLOW_TITLE=$!
await "$WORK/follow-title" Intro

playerctl -p talv play-pause || fail "play-pause refused"
await "$WORK/out" playPause
WANT=Playing expect playerctl -p talv status
await "$WORK/follow" Playing
playerctl -p talv play-pause || fail "play-pause refused"
WANT=Paused expect playerctl -p talv status
await "$WORK/follow" Paused

playerctl -p talv next || fail "next refused"
await "$WORK/out" next
WANT="Café" expect playerctl -p talv metadata title
await "$WORK/follow-title" "Café"
WANT="Disc Band" expect playerctl -p talv metadata artist
playerctl -p talv previous || fail "previous refused"
await "$WORK/out" previous
WANT=Intro expect playerctl -p talv metadata title
playerctl -p talv play || fail "play refused"
await "$WORK/out" play
playerctl -p talv pause || fail "pause refused"
await "$WORK/out" pause
playerctl -p talv stop || fail "stop refused"
await "$WORK/out" stop
WANT=Stopped expect playerctl -p talv status
# Position is asked of the player when wanted (the probe says 12.5 s).
WANT="x 12500000" expect busctl --user get-property org.mpris.MediaPlayer2.talv /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Player Position

busctl --user introspect org.mpris.MediaPlayer2.talv /org/mpris/MediaPlayer2 >"$WORK/introspect" 2>&1 || fail "busctl introspect: $(cat "$WORK/introspect")"
for line in "org.mpris.MediaPlayer2 " "org.mpris.MediaPlayer2.Player " ".PlayPause " ".Identity .*\"talv\"" ".CanQuit .*false" ".CanSeek .*false" ".Rate .*1 "; do
    grep -q -- "^$line" "$WORK/introspect" || fail "busctl introspect lacks \"$line\": $(cat "$WORK/introspect")"
done

# A second player beside the first takes the name of its instance.
"$PROBE" >"$WORK/second" 2>&1 &
SECOND=$!
await "$WORK/second" "ready org.mpris.MediaPlayer2.talv.instance$SECOND"
playerctl -l >"$WORK/players" 2>&1
grep -qx talv "$WORK/players" && grep -qx "talv.instance$SECOND" "$WORK/players" ||
    fail "playerctl -l lists $(cat "$WORK/players"), not talv and talv.instance$SECOND"
WANT=Stopped expect playerctl -p talv status
kill "$SECOND"

# A bus that stopped answering holds the player neither as it starts nor
# as it ends.
kill -STOP "$(cat "$WORK/bus.pid")"
"$PROBE" --once >"$WORK/stopped" 2>&1 || fail "the player failed on a stopped bus: $(cat "$WORK/stopped")"
grep -qx done "$WORK/stopped" || fail "the player on a stopped bus said $(cat "$WORK/stopped")"
kill -CONT "$(cat "$WORK/bus.pid")"

# The bus ends: the player notices and goes on (here: ends) without it.
kill "$(cat "$WORK/bus.pid")"
rm -f "$WORK/bus.pid"
await "$WORK/out" "bus gone"
wait "$PLAYER" || fail "the player failed when the bus ended"
PLAYER=
[ -s "$WORK/err" ] && fail "the player wrote to stderr"
echo "PASS"
