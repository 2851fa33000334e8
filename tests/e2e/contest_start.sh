# Shared by the end-to-end tests that run the program on a contest set up before: source it
# after program_session.sh.

# write_param_file CATEGORY DATABASE-OPTION [LOCATOR]: the county file and TEST.PAR in $work,
# with the station SP9TAL in county KZ, no keying port of this machine and empty messages.
write_param_file() {
    cp "$root/data/POWIATY.DAT" "$work/POWIATY.DAT"
    {
        printf 'SP9TAL\r\nKZ\r\nJAN\r\nHOME\r\nFIELD\r\n%s\r\n744\r\n%s\r\n' "$1" "${3:-JO90AB}"
        printf '\r\n%.0s' 1 2 3 4 5 6 7 8 9 10
        printf '0\r\n%s\r\n' "$2"
    } >"$work/TEST.PAR"
}

# start_program [OPTION...]: the program on TEST in the tmux session, without sound, past the
# help pages and the time dialog.
start_program() {
    rm -f "$work/exit-code"
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' --tone none $no_machine_ports $* TEST; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    send_keys Escape
    wait_until_gone " CZAS OK? "
}

# log_text N OFFSET: a text field of record N of TEST.LOG (58 bytes a record, the field's
# length byte at OFFSET: 21 the call, 44 the exchange).
log_text() {
    local offset=$((58 * ($1 - 1) + $2)) length
    length="$(od -An -tu1 -j "$offset" -N1 "$work/TEST.LOG" | tr -d ' ')"
    dd if="$work/TEST.LOG" bs=1 skip=$((offset + 1)) count="$length" 2>/dev/null
}

# log_points N: the points of record N of TEST.LOG (signed 16 bits at offset 56).
log_points() {
    od -An -td2 --endian=little -j $((58 * ($1 - 1) + 56)) -N2 "$work/TEST.LOG" | tr -d ' '
}

# log_contact CALL EXCHANGE: one contact typed through its four fields.
log_contact() {
    send_keys -l "$1"
    send_keys Enter Enter Enter
    send_keys -l "$2"
    send_keys Enter
}
