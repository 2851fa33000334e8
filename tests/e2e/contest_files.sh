# Contest files for the end-to-end tests that key through a recording port: source it.
# The parameter file keys through COM1 (register 3F8h + 4 = 1020) with a long F1 message.

# write_contest DIR: the county file and TEST.PAR in DIR.
write_contest() {
    local dir="$1"
    cp "$root/data/POWIATY.DAT" "$dir/POWIATY.DAT"
    {
        printf 'SP9TAL\r\nKZ\r\nJAN\r\nHOME\r\nFIELD\r\nKF NADMOR\r\n1020\r\nJO90AB\r\n'
        printf 'CQ TEST SP9TAL SP9TAL CQ TEST SP9TA\r\n'
        printf '\r\n%.0s' 2 3 4 5 6 7 8 9 10
        printf '0\r\nFALSE\r\n'
    } >"$dir/TEST.PAR"
}

# log_record N: the 58-byte record of contact N, SP1A followed by N's last two digits, on
# 80 m SSB with county GD.
log_record() {
    printf '\x04%4d\x06211226\x041200\x0380 \x06SP1A%02d\0\0\0\0\0\0\0\0\x0359 \x0359 \x02GD\0\0\0\0\0\0\0\x01S\x01\0' \
        "$1" $(($1 % 100))
}

# write_log DIR COUNT: TEST.LOG of COUNT contacts.
write_log() {
    local dir="$1" count="$2" i
    for ((i = 1; i <= count; i++)); do
        log_record "$i"
    done >"$dir/TEST.LOG"
}

# last_level FILE LINE: the last level recorded for the line (DTR, RTS...), or "none"; the
# start lines of the runs ('#') are skipped.
last_level() {
    local level
    level="$(awk -v line="$2" '/^#/ { next } $3 == line { level = $4 } END { print level }' "$1" 2>/dev/null)"
    echo "${level:-none}"
}
