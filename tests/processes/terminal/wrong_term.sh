# With TERM naming another terminal than the one in use, the keys still
# arrive: under TERM=linux in tmux, F1 comes as ESC O P, which the console's
# entry does not know (it has ESC [ [ A). talv adds the common variants, so
# F1 still types "E" and ejects the demo disc, and F1 again loads it.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

start_shell
type_line "export TERM=linux"
run_talv --demo --speed 20
wait_for "F1 +F2 +F3" 20
# The player drops keys typed while it starts the disc; until it takes F1
# as its first command, the key legend stays up and F1 goes again.
tries=10
until t send-keys -t talv F1 && wait_for_gone "F1 +F2 +F3" 2; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "F1 never reached the player"
done
wait_for "INSERT  DISC" 20
t send-keys -t talv F1
wait_for_gone "INSERT  DISC" 20 || fail "F1 did not load the disc again"
quit_talv
# The console's entry has no alternate screen.
NO_ALTERNATE_SCREEN=yes expect_restored 0
echo "PASS"
