# Shared by the end-to-end tests that read a test peer's record (one event per line, the
# seconds first): the record's length now, and a wait for an event after a given line. Source
# it with $record set.

# The number of lines the record has now.
mark() { wc -l <"$record"; }

# wait_for_record PATTERN [FROM]: until a line after line FROM (0: any) matches the extended
# regular expression; gives up after 30 s with the record shown.
wait_for_record() {
    for _ in $(seq 1 300); do
        tail -n +"$(( ${2:-0} + 1 ))" "$record" 2>/dev/null | grep -Eq -- "$1" && return 0
        sleep 0.1
    done
    echo "--- record of the test peer ---"; cat "$record" || true
    fail "the test peer never recorded: $1"
}

# The number of the last line that matches the extended regular expression.
last_line_of() { grep -nE -- "$1" "$record" | tail -1 | cut -d: -f1; }

# wait_for_output TEXT COMMAND...: until the command's output is the text; gives up after 30 s
# with the record shown.
wait_for_output() {
    local wanted="$1"
    shift
    for _ in $(seq 1 300); do
        [[ "$("$@")" == "$wanted" ]] && return 0
        sleep 0.1
    done
    echo "--- record of the test peer ---"; cat "$record" || true
    fail "$* gave '$("$@")', not '$wanted'"
}
