# The paper colour through each colour tier: the top rule is drawn in black
# on palette entry 1 (EGA 17 at start); X loads EGA 18 into that entry, and
# every cell drawn in it must take the new colour. The clock runs 10 times
# faster to get through the start-up quickly.
. "$(dirname "$0")/helpers/tmux.sh" "$1"

# SGR parameters of the first cell of row 1, as tmux holds them.
rule_colours() { t capture-pane -t talv -p -e | sed -n 1p | cut -c1-40 | tr '\033' '~' | sed 's/[^~;:m0-9[].*//'; }

# colours_become SGR [SECONDS]
colours_become() {
    _limit=$(( ${2:-10} * 20 ))
    while [ "$_limit" -gt 0 ]; do
        case "$(rule_colours)" in *"$1"*) return 0 ;; esac
        sleep 0.05
        _limit=$((_limit - 1))
    done
    return 1
}

start_shell
# terminal, colour option, paper before, paper after X
while read -r term option before after; do
    [ "$option" = - ] && option=""
    type_line "clear; export TERM=$term; echo BEFORE-TALV-MARKER"
    wait_for "^BEFORE-TALV-MARKER"
    run_talv --demo --speed 10 $option
    wait_for "F1 +F2 +F3"
    colours_become "$before" || fail "row 1 is drawn in '$(rule_colours)', expected '$before'"
    # A key typed just as the player starts the disc by itself is lost to
    # it; while the paper is unchanged, X was not taken and goes again.
    tries=10
    until t send-keys -t talv X && colours_become "$after" 1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] && colours_become "$before" 1 ||
            fail "row 1 is drawn in '$(rule_colours)', expected '$after'"
    done
    quit_talv
    expect_restored 0
done <<'CASES'
tmux-256color - [48;5;25m [48;5;46m
tmux-direct - [48;2;0;85;170m [48;2;0;255;0m
tmux-256color --colour=16 [44m [42m
tmux-256color --colour=8 [44m [42m
CASES
echo "PASS"
