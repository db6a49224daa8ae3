#!/bin/sh
# From a key press to what it causes: presses F2 (stop, then resume)
# repeatedly while the demo disc plays and takes, for each press, the time
# from the send to the first stop or resume request after it in the trace
# (key to request), and to the pane showing the key caps' row changed (key
# to screen: the stop indicator lights or goes out and the play indicator
# with it), polled with capture-pane about every millisecond. Prints the
# medians. Usage: bench/key_latency.sh [build/talv] [presses]
set -eu
talv=${1:-build/talv}
presses=${2:-21}
work=$(mktemp -d)
T="tmux -L talv-keys-$$ -f /dev/null"
trap '$T kill-server 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
trace="$work/trace"
$T new-session -d -s t -x 80 -y 25 "TERM=tmux-256color exec $talv --demo --trace $trace"
sleep 8
now_of_day() { date +%H:%M:%S.%N | awk -F: '{ printf "%.4f\n", $1 * 3600 + $2 * 60 + $3 }'; }
# The row of the indicators (0 is the pane's top line), with its colours.
row=$($T capture-pane -p -t t | grep -n '≡' | head -n 1 | cut -d: -f1)
row=$((${row:-15} - 1))
caps() { $T capture-pane -p -e -t t -S "$row" -E "$row"; }
: >"$work/requests"
: >"$work/screens"
i=0
while [ "$i" -lt "$presses" ]; do
    lines=$(wc -l <"$trace")
    before=$(caps)
    sent=$(now_of_day)
    $T send-keys -t t F2
    n=0
    while [ "$n" -lt 2000 ] && [ "$(caps)" = "$before" ]; do
        sleep 0.001
        n=$((n + 1))
    done
    shown=$(now_of_day)
    [ "$n" -lt 2000 ] && echo "$shown $sent" | awk '{ printf "%.1f\n", 1000 * ($1 - $2) }' >>"$work/screens"
    # The stop (133) or the resume (136) this press causes.
    n=0
    while [ "$n" -lt 200 ]; do
        hit=$(tail -n +"$((lines + 1))" "$trace" | grep -m1 -E ' cmd=(133|136) ' || true)
        [ -n "$hit" ] && break
        sleep 0.01
        n=$((n + 1))
    done
    echo "$hit" | awk -v s="$sent" '{ split($1, t, ":"); printf "%.1f\n", 1000 * (t[1] * 3600 + t[2] * 60 + t[3] - s) }' >>"$work/requests"
    sleep 1.5
    i=$((i + 1))
done
summary() {
    sort -n "$2" | awk -v what="$1" -v p="$presses" '{ v[NR] = $1 }
        END { if (NR) printf "%s: median %.1f ms, min %.1f, max %.1f over %d presses\n", what, v[int((NR + 1) / 2)], v[1], v[NR], NR
              if (NR < p) printf "%s: %d presses showed nothing within 2 s\n", what, p - NR }'
}
summary "key to request" "$work/requests"
summary "key to screen" "$work/screens"
