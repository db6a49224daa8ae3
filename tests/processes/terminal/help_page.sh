# The help page: H shows it over the whole screen, ink on paper (EGA 63
# and 17 in the default palette, 38;5;231 on 48;5;25 in the 256-colour
# tier); the next key brings the main screen back at once, without the key
# legend; left alone the page goes away by itself after 20 seconds of the
# player's clock. The clock runs twice as fast, so that is 10 s here: far
# enough from the key's end that no loaded machine takes one for the other.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

. "$(dirname "$0")/helpers/screen_cells.sh"

INK="38;5;231" PAPER="48;5;25"
RULE="════════════════════════════════════════════════════════════════════════════════"
LEGEND="F1    F2    F3    F4     F5    F6    F7    F8     F9    F10   F11   F12"
# seconds since the epoch, with hundredths
now() { date +%s.%N | cut -c1-13; }
elapsed() { echo "$(now) $1" | awk '{ printf "%d", ($1 - $2) * 1000 }'; }

help_shown() { wait_for "^  Keys       Operating Functions$"; }
# show_help KEY: presses KEY until the help page shows; the player drops
# keys typed while it starts a play.
show_help() {
    _tries=10
    until t send-keys -t talv "$1" && wait_for_gone "^$RULE\$" 1; do
        _tries=$((_tries - 1))
        [ "$_tries" -gt 0 ] || fail "$1 does not show the help page"
    done
    help_shown
}
main_shown() { wait_for "^$RULE\$" "${1:-10}"; }

check_help_page() {
    capture help
    n=1
    while IFS= read -r line; do
        expect help $n 1 "$line" "$INK" "$PAPER"
        expect help $n $((${#line} + 1)) " " "*" "$PAPER"
        n=$((n + 1))
    done <<'PAGE'
  Keys       Operating Functions

  F1  E A    Eject  Accept disc
  F2         Stop
  F3   P     Play in active mode - Section repeat, etc.
  F4  F9     Track skip reverse/forward
  F5  F8     Minute skip
  F6  F7     Skip 10 seconds
  F10  L     Audio channel select
  F11  B     Begin mark for track/section repeat
  F12  F     Finish mark
  1-9        First digit of starting track number
  SPACEBAR   Pause/release
  CURSOR     Slidecue play - Cursor left/right & down
    D        Drives: 0-9  Drives  Show  Esc
    G        Get Times-Track Elapsed/Remain/Disc Elapsed/Remain
    Y        Yet-track scale on/off during track time
  R   S      Repeat: track/time/normal  Section: repeat on/normal
  C   W      Cue to track begin   Walk through tracks
  /   K      Shuffleplay  Kick set L/R channels
  M T O      Manage Que   Toggle Que on/off  Options
  Q   U      Quit - exit with drive locked  Unlock
  V Z X      Version/reset color  Z X color(EGA/VGA) dn/up(0-63)
PAGE
    expect help 24 1 "             Set startup Drive/Paper/Ink: SET TALV= D0 P42 I63" "$INK" "$PAPER"
    # Every cell of the page, row 25 too, stands on the paper, in ink.
    LC_ALL=C awk -F'\t' -v ink="$INK" -v paper="$PAPER" '$4 != paper || ($6 != " " && $3 != ink) { bad++ }
        END { exit bad > 0 }' "$WORK/help" ||
        fail "cells of the help page off ink on paper: $(awk -F'\t' -v paper="$PAPER" '$4 != paper' "$WORK/help" | head -n 3 | tr '\t\n' ' ;')"
    [ "$(wc -l <"$WORK/help")" = 2000 ] || fail "the help page has $(wc -l <"$WORK/help") cells"
}

start_shell
run_talv --demo --speed 2
wait_for "^  █  $LEGEND █\$" 15
# A key typed as the player starts the disc by itself is lost to it: wait
# for the play symbol to light.
_limit=200
until capture main && grep -q '^15	18	38;5;83	' "$WORK/main"; do
    _limit=$((_limit - 1))
    [ "$_limit" -gt 0 ] || fail "the disc does not play"
    sleep 0.05
done

# H shows the page drawn at start-up; the next key ends it long before its
# time runs out, and the legend is gone from the main screen.
show_help H
shown=$(now)
check_help_page
t send-keys -t talv 0
main_shown 8
[ "$(elapsed "$shown")" -lt 8000 ] || fail "the help page stayed $(elapsed "$shown") ms, not ended by the key"
capture main
expect main 5 7 "Track    Index     Minute    Second" "$INK" "$PAPER"
expect main 12 3 "█                                                                          █" "*" "48;5;16"

# Left alone, the page stands for its 20 seconds (10 s here), never less,
# then the main screen comes back by itself.
show_help "?"
shown=$(now)
while [ "$(elapsed "$shown")" -lt 8000 ]; do
    screen_text | grep -q "^  Keys       Operating Functions$" ||
        fail "the help page went away after $(elapsed "$shown") ms without a key"
    sleep 0.1
done
# Generous: only a page that never goes by itself fails here.
main_shown 30
capture main
expect main 12 3 "█                                                                          █" "*" "48;5;16"

quit_talv
expect_restored 0
echo "PASS"
