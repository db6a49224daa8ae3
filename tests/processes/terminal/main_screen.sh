# The main screen of the demo as it plays, cell by cell and colour by
# colour, in the 256-colour tier that tmux-256color gets: the title on the
# message line at start-up, the rule, the headings, the big-digit clock and
# its colours, the disc totals, the twelve key caps with the play symbol
# lit, and the key legend until the first command key. The default palette
# gives paper 38;5;25 / 48;5;25 (EGA 17), ink 231 (EGA 63), light grey 248,
# black 16, light green 83. The clock runs 10 times faster.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

. "$(dirname "$0")/helpers/screen_cells.sh"

# seconds "TT II MM SS": MM * 60 + SS.
seconds() { echo "$1" | awk '{ print $3 * 60 + $4 }'; }

BLACK="48;5;16" PAPER="48;5;25" GREY="48;5;248"
INK_GREY="38;5;248" INK_PAPER="38;5;25" INK_BLACK="38;5;16"
LEGEND="F1    F2    F3    F4     F5    F6    F7    F8     F9    F10   F11   F12"

start_shell
run_talv --demo --speed 10

# The title stands on the message line from the moment the screen is drawn
# until the first message, half a second at this speed: catch it early.
_limit=500
until capture start && grep -q "TALVERN" "$WORK/start.raw"; do
    _limit=$((_limit - 1))
    [ "$_limit" -gt 0 ] || fail "the title never showed on row 2"
    sleep 0.02
done
expect start 2 1 "    TALVERN Compact Disc Player     ZT-9" "$INK_GREY" "$BLACK"
expect start 2 41 "                                        " "*" "$BLACK"

# Playing: the play symbol is lit and then the clock moves on.
_limit=300
while :; do
    capture play
    first=$(clock play)
    case $first in *"?"*) ;; *) grep -q '^15	18	38;5;83	48;5;248	-	►$' "$WORK/play" && break ;; esac
    _limit=$((_limit - 1))
    [ "$_limit" -gt 0 ] || fail "the disc does not play: clock '$first', play symbol $(grep '^15	18	' "$WORK/play")"
    sleep 0.05
done
# The first change may be from the disc totals to the first position, so
# wait for a second one.
for change in 1 2; do
    _limit=200
    while :; do
        capture play
        now=$(clock play)
        [ "$now" != "$first" ] && case $now in *"?"*) false ;; *) true ;; esac && break
        _limit=$((_limit - 1))
        [ "$_limit" -gt 0 ] || fail "the clock stays at '$first' while playing"
        sleep 0.05
    done
    [ $change = 2 ] || first=$now
done
[ "$(seconds "$now")" -gt "$(seconds "$first")" ] || fail "the clock went from '$first' back to '$now'"
case $now in "01 "*) ;; *) fail "track $now is playing, expected the first track" ;; esac

# The rule, the digit-box headings and the totals box.
expect play 1 1 "════════════════════════════════════════════════════════════════════════════════" "$INK_BLACK" "$PAPER"
expect play 5 1 "      Track    Index     Minute    Second    " "38;5;231" "$PAPER"
expect play 7 46 "12 Tracks " "$INK_GREY" "$BLACK"
expect play 8 49 "Minutes " "$INK_GREY" "$BLACK"
expect play 9 49 "Seconds " "$INK_GREY" "$BLACK"
for row in 8 9; do
    total=$(awk -F'\t' -v r=$row '$1 == r && ($2 == 46 || $2 == 47) { printf "%s", $6 }' "$WORK/play")
    case $total in [\ 1-9][0-9]) ;; *) fail "row $row, column 46 shows '$total', not a disc total" ;; esac
    expect play $row 46 "$total" "$INK_GREY" "$BLACK"
done

# The clock: box-drawing digits, light grey on black, nothing blinking.
for row in 7 8 9; do
    LC_ALL=C awk -F'\t' -v r=$row '$1 == r && $2 >= 6 && $2 <= 42 &&
            ($4 != "48;5;16" || $5 != "-" || ($6 != " " && $3 != "38;5;248")) { print; exit 1 }' "$WORK/play" ||
        fail "row $row of the clock is not drawn light grey on black: $(grep -E "^$row	([6-9]|[1-3][0-9]|4[0-2])	" "$WORK/play" | grep -v '38;5;248	48;5;16	-' | head -n 3 | tr '\t\n' ' ;')"
done

# The key panel: twelve grey caps with half-block edges on the paper band.
for c in 4 10 16 22 29 35 42 48 55 61 67 73; do
    expect play 14 "$c" "▀▀▀▀▀" "$INK_PAPER" "$GREY"
    expect play 16 "$c" "▄▄▄▄▄" "$INK_PAPER" "$GREY"
    expect play 15 "$c" " " "*" "$GREY"
    expect play 15 $((c + 4)) " " "*" "$GREY"
    for row in 14 15 16; do
        expect play $row $((c - 1)) " " "*" "$PAPER"
        expect play $row $((c + 5)) " " "*" "$PAPER"
    done
done
expect play 15 18 "►" "38;5;83" "$GREY"
expect play 15 12 "≡" "$INK_BLACK" "$GREY"

# The legend stands over the caps until the first command key.
expect play 12 3 "█  $LEGEND █" "*" "$BLACK"
expect play 12 6 "$LEGEND" "$INK_GREY" "$BLACK"
tries=10
until t send-keys -t talv G && wait_for_gone "F1 +F2 +F3" 1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the legend stays after the first key"
done
capture after
expect after 12 3 "█                                                                          █" "*" "$BLACK"

quit_talv
expect_restored 0
echo "PASS"
