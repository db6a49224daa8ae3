#!/bin/sh
# From a key press to the device request it causes, through the trace:
# presses F2 (stop, then resume) repeatedly while the demo disc plays and
# takes the time from the send to the first stop or resume request after it.
# Prints the median. Usage: bench/key_latency.sh [build/talv] [presses]
set -eu
talv=${1:-build/talv}
presses=${2:-21}
work=$(mktemp -d)
T="tmux -L talv-keys-$$ -f /dev/null"
trap '$T kill-server 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
trace="$work/trace"
$T new-session -d -s t -x 80 -y 25 "TERM=tmux-256color exec $talv --demo --trace $trace"
sleep 8
now_of_day() { date +%H:%M:%S.%N | awk -F: '{ printf "%.3f\n", $1 * 3600 + $2 * 60 + $3 }'; }
: > "$work/latencies"
i=0
while [ "$i" -lt "$presses" ]; do
    lines=$(wc -l < "$trace")
    sent=$(now_of_day)
    $T send-keys -t t F2
    # The stop (133) or the resume (136) this press causes.
    n=0
    while [ "$n" -lt 200 ]; do
        hit=$(tail -n +"$((lines + 1))" "$trace" | grep -m1 -E ' cmd=(133|136) ' || true)
        [ -n "$hit" ] && break
        sleep 0.01; n=$((n + 1))
    done
    echo "$hit" | awk -v s="$sent" '{ split($1, t, ":"); printf "%.1f\n", 1000 * (t[1] * 3600 + t[2] * 60 + t[3] - s) }' >> "$work/latencies"
    sleep 1.5
    i=$((i + 1))
done
sort -n "$work/latencies" | awk '{ v[NR] = $1 } END { printf "key to request: median %.1f ms, min %.1f, max %.1f over %d presses\n", v[int((NR + 1) / 2)], v[1], v[NR], NR }'
