#!/bin/sh
# How often the player wakes up, the CPU it takes and the device requests it
# makes, in a real terminal (a private tmux server, 80x25), in three states:
# playing the demo disc without sound, waiting with the door open
# (bench/door-open.json) and showing the help page (H over the playing demo;
# the page goes after 20 s, so its window is 15 s at most).
# Each run waits for the key legend (the start-up's end), then reads, over
# the window, the context switches of every thread from
# /proc/PID/task/*/status (voluntary ones are wake-ups: the thread slept and
# was woken), the process's utime + stime from /proc/PID/stat and the lines
# the player added to its request trace. From the playing trace it also
# takes how late the Q reports show each new second of the disc. Prints the
# medians of the runs.
#
# Usage: bench/wakeups.sh [TALV] [SECONDS] [RUNS]         (build/talv 60 3)
#        bench/wakeups.sh --compare OLD_TALV NEW_TALV [SECONDS] [RUNS]
#        bench/wakeups.sh --compare-rev REV [NEW_TALV] [SECONDS] [RUNS]
# --compare runs the two binaries alternately, state by state, and prints
# them side by side; --compare-rev first builds REV with
# bench/build_release.sh (in build-rev-REV/ at the top of the tree).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
is_number() { case $1 in '' | *[!0-9]*) return 1 ;; esac; }

labels=""
case ${1:-} in
--compare)
    [ $# -ge 3 ] || { echo "usage: bench/wakeups.sh --compare OLD_TALV NEW_TALV [SECONDS] [RUNS]" >&2; exit 2; }
    labels="old new" old=$2 new=$3
    shift 3
    ;;
--compare-rev)
    [ $# -ge 2 ] || { echo "usage: bench/wakeups.sh --compare-rev REV [NEW_TALV] [SECONDS] [RUNS]" >&2; exit 2; }
    rev=$2
    shift 2
    new=$root/build/talv
    if [ $# -ge 1 ] && ! is_number "$1"; then new=$1; shift; fi
    old=$("$here/build_release.sh" "$rev" "$root/build-rev-$rev")
    labels="$rev new"
    ;;
*)
    labels="talv" new=${1:-$root/build/talv}
    [ $# -ge 1 ] && shift
    old=""
    ;;
esac
window=${1:-60}
runs=${2:-3}
for b in $old $new; do
    [ -x "$b" ] || { echo "wakeups: $b is not an executable" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/talv-wakeups.XXXXXX")
T=""
stop_server() { if [ -n "$T" ]; then $T kill-server 2>/dev/null || true; T=""; fi; }
trap 'stop_server; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
unset TMUX
ticks=$(getconf CLK_TCK)
now() { date +%s.%N; }

# wait_screen PATTERN SECONDS: until a line of the pane matches.
wait_screen() {
    _n=$(($2 * 10))
    while [ "$_n" -gt 0 ]; do
        $T capture-pane -p -t w 2>/dev/null | grep -Eq -- "$1" && return 0
        sleep 0.1
        _n=$((_n - 1))
    done
    echo "wakeups: no '$1' on the screen after $2 s:" >&2
    $T capture-pane -p -t w >&2 2>/dev/null || true
    return 1
}

# wait_trace PATTERN SECONDS: until a line of the trace matches.
wait_trace() {
    _n=$(($2 * 10))
    while [ "$_n" -gt 0 ]; do
        grep -Eq -- "$1" "$trace" 2>/dev/null && return 0
        sleep 0.1
        _n=$((_n - 1))
    done
    echo "wakeups: no request matching '$1' in the trace after $2 s" >&2
    return 1
}

# "TID VOLUNTARY NONVOLUNTARY" for each thread of the process.
switches() {
    for status in /proc/"$1"/task/*/status; do
        tid=${status%/status}
        awk -v tid="${tid##*/}" '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 }
            END { if (v != "") print tid, v, n }' "$status" 2>/dev/null || true
    done
}
cpu_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
trace_lines() { wc -l <"$1" | tr -d ' '; }

# The lateness of each new second the Q reports show, in ms, one a line.
# A report's block holds track, index, the time in the track and the time
# on the disc (binary minute, second, frame). While the drive plays, its
# position in the track is rel(t) = (t - start) * 75 frames; every report
# read at t shows floor(rel(t)), so t - shown / 75 >= start, and the least
# of them over a stretch of play is its start within a frame. Second s is
# reached at start + s; the first report showing it is that late. A
# stretch ends where the track or index changes or the position jumps (a
# pause, a seek); its first report is nobody's first sight of a second.
lateness() {
    awk '
    function digit(s, k) { return index("0123456789ABCDEF", substr(s, k, 1)) - 1 }
    function hex(s, i) { return digit(s, 2 * i - 1) * 16 + digit(s, 2 * i) }
    / cmd=3 / && / block<0C/ {
        split($1, c, ":"); t = c[1] * 3600 + c[2] * 60 + c[3]
        if (n && t < time[n] - 43200) t += 86400   # past midnight
        b = $0; sub(/.* block</, "", b)
        key = hex(b, 3) "." hex(b, 4)
        rel = (hex(b, 5) * 60 + hex(b, 6)) * 75 + hex(b, 7)
        base = t - rel / 75
        if (!n || key != seg_key || rel < frames[n] || base - last_base > 0.5 || last_base - base > 0.5) {
            seg++; seg_key = key; first[n + 1] = 1; start[seg] = base
        }
        last_base = base
        if (base < start[seg]) start[seg] = base
        n++; time[n] = t; frames[n] = rel; in_seg[n] = seg
    }
    END {
        for (i = 2; i <= n; i++) {
            if (first[i]) continue
            s = int(frames[i] / 75)
            if (s == int(frames[i - 1] / 75)) continue
            if (s > int(frames[i - 1] / 75) + 1) skipped++
            printf "%.1f\n", 1000 * (time[i] - start[in_seg[i]] - s)
        }
        if (skipped) printf "skipped %d\n", skipped > "/dev/stderr"
    }'
}

# measure LABEL BINARY STATE: one line of figures for the state.
measure() {
    label=$1 bin=$2 state=$3
    n_server=$((${n_server:-0} + 1))
    trace=$work/trace-$n_server
    stop_server
    T="tmux -L talv-wakeups-$$-$n_server -f /dev/null"
    case $state in
    door) args="--sim $here/door-open.json" ;;
    *) args="--demo --no-sound" ;;
    esac
    $T new-session -d -s w -x 80 -y 25 "TERM=tmux-256color exec $bin $args --trace $trace"
    # The start-up's end: the key legend, then the player's first look at
    # the drive is over (the clock follows the drive, or the door-open
    # message shows); keys pressed before that are dropped.
    wait_screen "F1 +F2 +F3" 60
    if [ "$state" = door ]; then
        wait_screen "INSERT +DISC" 30
    else
        wait_trace ' cmd=3 .* block<0C' 30
    fi
    if [ "$state" = help ]; then
        _n=0
        until $T capture-pane -p -t w | grep -q "Operating Functions"; do
            [ $((_n % 5)) = 0 ] && $T send-keys -t w H
            _n=$((_n + 1))
            [ "$_n" -lt 200 ] || { echo "wakeups: H does not show the help page" >&2; exit 1; }
            sleep 0.1
        done
    fi
    # The help page goes by itself after 20 s: its window is 15 s at most.
    span=$window
    if [ "$state" = help ]; then
        [ "$span" -le 15 ] || span=15
        sleep 1
    else
        sleep 2  # what the last screen change set going
    fi
    pid=$($T display -p -t w '#{pane_pid}')
    switches "$pid" >"$work/before"
    c0=$(cpu_of "$pid") l0=$(trace_lines "$trace") t0=$(now)
    sleep "$span"
    if [ "$state" = help ] && ! $T capture-pane -p -t w | grep -q "Operating Functions"; then
        echo "wakeups: the help page went before the window ended" >&2
        exit 1
    fi
    switches "$pid" >"$work/after"
    c1=$(cpu_of "$pid") l1=$(trace_lines "$trace") t1=$(now)
    : >"$work/window"
    if [ "$l1" -gt "$l0" ]; then sed -n "$((l0 + 1)),${l1}p" "$trace" >"$work/window"; fi
    if [ "$state" = playing ]; then lateness <"$work/window" >>"$work/late-$label"; fi
    requests=$(grep -vc '^#' "$work/window" || true)
    awk -v label="$label" -v state="$state" -v pid="$pid" -v c0="$c0" -v c1="$c1" -v hz="$ticks" \
        -v t0="$t0" -v t1="$t1" -v requests="$requests" '
        FNR == NR { v0[$1] = $2; n0[$1] = $3; next }
        {
            dv = $2 - v0[$1]; dn = $3 - n0[$1]
            vol += dv; inv += dn
            if ($1 == pid) { mainVol = dv; mainInv = dn }
        }
        END {
            w = t1 - t0
            printf "%s %s %.2f %.2f %.2f %.2f %.3f %.2f\n", label, state, vol / w, inv / w, mainVol / w,
                mainInv / w, 100 * (c1 - c0) / hz / w, requests / w
        }' "$work/before" "$work/after" >>"$work/results"
    stop_server
}

echo "wakeups: $runs runs of $window s per state and binary; medians" >&2
old_label=${labels% *} new_label=${labels#* }
run=1
while [ "$run" -le "$runs" ]; do
    for state in playing door help; do
        if [ -n "$old" ]; then measure "$old_label" "$old" "$state"; fi
        measure "$new_label" "$new" "$state"
    done
    echo "wakeups: run $run of $runs done" >&2
    run=$((run + 1))
done

# The table: a row for each figure, a column for each binary and the goal.
for label in $labels; do
    sort -n "$work/late-$label" 2>/dev/null |
        awk -v l="$label" '{ v[NR] = $1 } END { if (NR) print l, "late", v[int((NR + 1) / 2)], v[NR], NR }'
done >"$work/late"
awk -v labels="$labels" '
    function median(list,   a, k, m, i, j, t) {
        m = split(list, a, " ")
        for (i = 2; i <= m; i++) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return m ? a[int((m + 1) / 2)] : "-"
    }
    FNR == NR { late[$1] = $3; lateMax[$1] = $4; lateCount[$1] = $5; next }
    { for (k = 3; k <= 8; k++) v[$1, $2, k] = v[$1, $2, k] " " $k }
    END {
        nl = split(labels, L, " ")
        split("playing door help", S, " ")
        name["playing"] = "playing"; name["door"] = "door open"; name["help"] = "help page"
        split("5 3 4 7 8", K, " ")
        what[5] = "wake-ups/s, main thread"; what[3] = "wake-ups/s, all threads"
        what[4] = "involuntary switches/s"; what[7] = "CPU, % of a core"; what[8] = "device requests/s"
        goal["playing", 5] = "<= 2"; goal["door", 5] = "<= 2"; goal["help", 5] = "0"
        goal["playing", 7] = "<= 0.05"; goal["playing", 8] = "<= 2"
        printf "%-10s %-26s", "", ""
        for (l = 1; l <= nl; l++) printf " %12s", L[l]
        printf " %10s\n", "goal"
        for (s = 1; s <= 3; s++) {
            for (k = 1; k <= 5; k++) {
                printf "%-10s %-26s", k == 1 ? name[S[s]] : "", what[K[k]]
                for (l = 1; l <= nl; l++) printf " %12s", median(v[L[l], S[s], K[k]])
                printf " %10s\n", goal[S[s], K[k]]
            }
        }
        for (r = 0; r < 2; r++) {
            printf "%-10s %-26s", r ? "" : "clock", r ? "max late, ms" : "median late, ms"
            for (l = 1; l <= nl; l++) printf " %12s", L[l] in late ? (r ? lateMax[L[l]] : late[L[l]]) : "-"
            printf " %10s\n", "<= 50"
        }
        printf "%-10s %-26s", "", "new seconds seen"
        for (l = 1; l <= nl; l++) printf " %12s", L[l] in late ? lateCount[L[l]] : "-"
        printf "\n"
    }' "$work/late" "$work/results"
