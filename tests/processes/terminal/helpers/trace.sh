# Reading the request trace a test's talv writes to $trace (its --trace
# file). Source it; the functions read $trace when called.

# count PATTERN: the trace lines that match, 0 when none (or no trace yet).
# (grep prints nothing at all for a file that is not there yet.)
count() {
    _count=$(grep -c -- "$1" "$trace" 2>/dev/null)
    echo "${_count:-0}"
}

# wait_count_above PATTERN N: until more than N lines match (20 s at most);
# fails when they never do.
wait_count_above() {
    _limit=400
    while [ "$_limit" -gt 0 ] && [ "$(count "$1")" -le "$2" ]; do sleep 0.05; _limit=$((_limit - 1)); done
    [ "$(count "$1")" -gt "$2" ]
}

# last_position: the disc minute and second bytes (hex) of the last Q
# sub-channel report.
last_position() {
    grep ' cmd=3 ' "$trace" | grep ' block<0C' | tail -n 1 |
        sed 's/.* block<0C\(..\)\(..\)\(..\)\(..\)\(..\)\(..\)\(..\)\(..\)\(..\)\(..\).*/\8\9/'
}
