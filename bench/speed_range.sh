#!/bin/sh
# Where --speed stays usable: for each speed, the wall time until the
# start-up screens end (the key legend shows), then, after SETTLE seconds,
# the time until the player ends on KEY pressed every half second (one
# press: answered at once; more: presses were lost).
# Usage: bench/speed_range.sh [build/talv] [Q|Escape] [speed...]
#        SIM=bench/short-disc.json SETTLE=2 bench/speed_range.sh build/talv Q 30 100
set -eu
talv=${1:-build/talv}
key=${2:-Q}
[ $# -ge 2 ] && shift 2 || set --
[ $# -gt 0 ] || set -- 0.25 1 10 100
sim=${SIM:-}
work=$(mktemp -d)
T="tmux -L talv-speed-$$ -f /dev/null"
trap '$T kill-server 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
now() { date +%s.%N; }
for speed in "$@"; do
    rm -f "$work/rc"
    source="--demo"
    [ -n "$sim" ] && source="--sim $sim"
    $T new-session -d -s t -x 80 -y 25 "TERM=tmux-256color $talv $source --speed $speed; echo \$? > $work/rc; sleep 600"
    start=$(now) up=never
    i=0
    while [ "$i" -lt 2400 ]; do
        if $T capture-pane -t t -p | grep -q 'F1    F2    F3'; then up=$(echo "$(now) - $start" | bc); break; fi
        sleep 0.05; i=$((i + 1))
    done
    sleep "${SETTLE:-3}"
    pressed=$(now) answer=never presses=0
    i=0
    while [ "$i" -lt 500 ]; do
        if [ $((i % 25)) = 0 ]; then $T send-keys -t t "$key"; presses=$((presses + 1)); fi
        if [ -s "$work/rc" ]; then answer=$(echo "$(now) - $pressed" | bc); break; fi
        sleep 0.02; i=$((i + 1))
    done
    echo "speed $speed: start-up screens end after $up s; $key ends it after $answer s ($presses presses)"
    $T kill-server 2>/dev/null || true
    sleep 0.2
done
