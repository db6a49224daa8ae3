#!/bin/sh
# CPU use of the player in a real terminal: process CPU time / wall time
# over a window, once while the demo disc plays and once while the player
# waits with the door open. Usage: bench/cpu_in_tmux.sh [build/talv] [seconds]
set -eu
talv=${1:-build/talv}
window=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
T=""
trap '[ -n "$T" ] && $T kill-server 2>/dev/null || true' EXIT INT TERM

ticks=$(getconf CLK_TCK)
cpu_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

measure() {  # label, talv arguments
    label=$1; shift
    [ -n "$T" ] && $T kill-server 2>/dev/null || true
    T="tmux -L talv-cpu-$$-$label_n -f /dev/null"; label_n=$((label_n + 1))
    $T new-session -d -s t -x 80 -y 25 "TERM=tmux-256color exec $talv $*"
    sleep 8  # start-up: screens, probe, reading the disc
    pid=$($T display -p -t t '#{pane_pid}')
    c0=$(cpu_of "$pid"); t0=$(date +%s.%N)
    sleep "$window"
    c1=$(cpu_of "$pid"); t1=$(date +%s.%N)
    awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v l="$label" \
        'BEGIN { printf "%-28s %.2f%% of one core (%.2f s CPU in %.1f s)\n", l, 100 * (c1 - c0) / hz / (t1 - t0), (c1 - c0) / hz, t1 - t0 }'
}

label_n=0
measure "playing (--demo)" --demo
measure "idle, door open" --sim "$here/door-open.json"
