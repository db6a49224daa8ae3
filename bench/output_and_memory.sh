#!/bin/sh
# Bytes the player writes to the terminal per second while the demo disc
# plays (only changed cells should go out), and its resident memory.
# Usage: bench/output_and_memory.sh [build/talv] [seconds]
set -eu
talv=${1:-build/talv}
window=${2:-20}
work=$(mktemp -d)
T="tmux -L talv-out-$$ -f /dev/null"
trap '$T kill-server 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
$T new-session -d -s t -x 80 -y 25 "TERM=tmux-256color exec $talv --demo"
sleep 8
pid=$($T display -p -t t '#{pane_pid}')
$T pipe-pane -t t -o "cat >> $work/out"
sleep "$window"
$T pipe-pane -t t
bytes=$(wc -c < "$work/out")
awk -v b="$bytes" -v w="$window" 'BEGIN { printf "terminal output while playing: %.0f bytes/s (%d bytes in %d s)\n", b / w, b, w }'
grep -E '^Vm(RSS|HWM)' "/proc/$pid/status" | tr -s ' \t' ' ' | sed 's/^/memory: /'
