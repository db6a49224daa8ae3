# Shared by the terminal tests: a private tmux server with one 80x25 window
# running a plain sh, and polling helpers. Source it with the path of talv:
#     . "$(dirname "$0")/helpers/tmux.sh" "$1"

TALV=${1:?usage: sh test.sh path/to/talv}
case $TALV in /*) ;; *) TALV=$(pwd)/$TALV ;; esac
[ -x "$TALV" ] || { echo "FAIL: $TALV is not an executable"; exit 1; }
HERE=$(cd "$(dirname "$0")" && pwd)

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed"
    exit 77
fi

# A private server: nothing of the user's tmux, inside or outside.
unset TMUX
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talv-term.XXXXXX")
SOCKET=talv-$$
t() { tmux -L "$SOCKET" -f /dev/null "$@"; }
cleanup() {
    _socket=$(t display -p '#{socket_path}' 2>/dev/null)
    t kill-server >/dev/null 2>&1
    [ -n "$_socket" ] && rm -f "$_socket"
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*"
    echo "--- screen:"
    t capture-pane -t talv -p 2>/dev/null
    exit 1
}

# A dash shell with a known prompt, environment and size. The marker line
# shows what the program must give back when it ends.
start_shell() {
    t new-session -d -s talv -x 80 -y 25 \
        "env -i PATH=/usr/bin:/bin HOME=$WORK TERM=tmux-256color LC_ALL=C.UTF-8 PS1='$ ' sh" ||
        fail "tmux would not start"
    wait_for '^\$'
    type_line "echo BEFORE-TALV-MARKER"
    wait_for "^BEFORE-TALV-MARKER"
}

# A key pressed again just as the player ended (quit_talv, press_until) may
# wait at the shell's prompt: the line kill (^U) clears it first.
type_line() { t send-keys -t talv C-u && t send-keys -t talv -l "$1" && t send-keys -t talv Enter; }

screen_text() { t capture-pane -t talv -p; }

# Waits are liveness only: their default of 30 s is there to catch a hang,
# never to time the player, so that a loaded machine does not fail them.

# wait_for PATTERN [SECONDS]: until a line of the screen matches (grep -E).
wait_for() {
    _limit=$(( ${2:-30} * 20 ))
    while [ "$_limit" -gt 0 ]; do
        screen_text | grep -Eq -- "$1" && return 0
        sleep 0.05
        _limit=$((_limit - 1))
    done
    fail "no line matching '$1' within ${2:-30} s"
}

# wait_for_gone PATTERN [SECONDS]: until no line matches; status 1 if one
# still does by then.
wait_for_gone() {
    _limit=$(( ${2:-10} * 20 ))
    while screen_text | grep -Eq -- "$1"; do
        _limit=$((_limit - 1))
        [ "$_limit" -gt 0 ] || return 1
        sleep 0.05
    done
}

# wait_for_text TEXT [SECONDS]: until the screen holds TEXT, allowing it to
# be broken over several lines.
wait_for_text() {
    _limit=$(( ${2:-30} * 20 ))
    while [ "$_limit" -gt 0 ]; do
        screen_text | tr -s ' \n' '  ' | grep -Fq -- "$1" && return 0
        sleep 0.05
        _limit=$((_limit - 1))
    done
    fail "no '$1' on the screen within ${2:-30} s"
}

# wait_for_file FILE [SECONDS]
wait_for_file() {
    _limit=$(( ${2:-30} * 20 ))
    while [ "$_limit" -gt 0 ]; do
        [ -s "$1" ] && return 0
        sleep 0.05
        _limit=$((_limit - 1))
    done
    fail "$1 did not appear within ${2:-30} s"
}

# quit_talv [KEY]: presses Q (or KEY) until the program has ended; the
# player discards keys typed while it finishes a command.
quit_talv() {
    _tries=10
    while [ "$_tries" -gt 0 ]; do
        t send-keys -t talv "${1:-Q}"
        _limit=20
        while [ "$_limit" -gt 0 ]; do
            [ -s "$WORK/rc" ] && return 0
            sleep 0.05
            _limit=$((_limit - 1))
        done
        _tries=$((_tries - 1))
    done
    fail "talv did not end on ${1:-Q}"
}

pane() { t display -p -t talv "$1"; }

# Runs talv with the arguments given, in the shell, recording its exit
# status in $WORK/rc and its pid in $WORK/pid.
run_talv() {
    rm -f "$WORK/rc" "$WORK/pid"
    type_line "ulimit -c 0; sh -c 'echo \$\$ > $WORK/pid; exec $TALV $*'; echo \$? > $WORK/rc"
    wait_for_file "$WORK/pid"
    PID=$(cat "$WORK/pid")
}

# After the program has ended: its exit status must be $1 and the terminal
# must be as before: main screen back, cursor shown, line editing and echo on.
# With NO_ALTERNATE_SCREEN set (a TERM without one) the player's last,
# cleared screen stays instead of the shell's.
expect_restored() {
    wait_for_file "$WORK/rc"
    rc=$(cat "$WORK/rc")
    [ "$rc" = "$1" ] || fail "exit status $rc, expected $1"
    [ "$(pane '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
    if [ -n "${NO_ALTERNATE_SCREEN:-}" ]; then
        screen_text | grep -q "Tracks" && fail "the player's screen was not cleared"
    else
        wait_for "^BEFORE-TALV-MARKER"
    fi
    [ "$(pane '#{cursor_flag}')" = 1 ] || fail "the cursor stays hidden"
    [ "$(pane '#{keypad_cursor_flag}')" = 0 ] || fail "the cursor keys stay in application mode"
    rm -f "$WORK/stty"
    type_line "stty -a > $WORK/stty"
    wait_for_file "$WORK/stty"
    sleep 0.1
    for mode in icanon echo icrnl; do
        grep -Eq "(^| )$mode( |\$)" "$WORK/stty" || fail "terminal mode $mode not restored: $(cat "$WORK/stty")"
    done
}

# Screens that show for a moment only: a background loop captures the pane
# over and over into $WORK/frames until stop_frames.
start_frames() {
    rm -f "$WORK/frames" "$WORK/stop-frames"
    (
        while [ ! -f "$WORK/stop-frames" ]; do
            t capture-pane -t talv -p
            echo "--- frame"
        done >"$WORK/frames" 2>/dev/null
    ) &
    FRAMES_PID=$!
}
stop_frames() {
    touch "$WORK/stop-frames"
    wait "$FRAMES_PID"
}

# first_frame_with TEXT ROW COLUMN: sets FRAME to the number of the first
# captured frame that shows TEXT at that row and column (counted from 1);
# fails if none does.
first_frame_with() {
    FRAME=$(awk -v text="$1" -v row="$2" -v col="$3" '
        /^--- frame$/ { frame++; r = 0; next }
        { r++; if (r == row && index($0, text) == col) { print frame + 1; exit } }' "$WORK/frames")
    [ -n "$FRAME" ] || fail "no screen showed '$1' at row $2, column $3"
}
