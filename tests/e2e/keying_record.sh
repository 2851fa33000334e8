# Reads the Morse back out of a recording port's file, independently of the program's own
# tables: source it, then
#   decode_keying FILE PORT
# prints the text the DTR line of PORT keyed ("SP1ABC 5N KZ"). The shortest key-down is
# taken for a dot; a key-down of two dots or more is a dash, a gap of two dots or more ends
# a character and one of five or more a word.

decode_keying() {
    local file="$1" port="$2"
    awk -v port="$port" '
        BEGIN {
            split("A .- B -... C -.-. D -.. E . F ..-. G --. H .... I .. J .--- K -.- " \
                  "L .-.. M -- N -. O --- P .--. Q --.- R .-. S ... T - U ..- V ...- " \
                  "W .-- X -..- Y -.-- Z --.. 0 ----- 1 .---- 2 ..--- 3 ...-- 4 ....- " \
                  "5 ..... 6 -.... 7 --... 8 ---.. 9 ----. / -..-. ? ..--.. = -...-", t, " ")
            for (i = 1; i in t; i += 2) letter[t[i + 1]] = t[i]
        }
        /^#/ { next } # the start line of a run
        $2 == port && $3 == "DTR" {
            if ($4 == 1 && !down) { down = 1; n++; start[n] = $1 }
            else if ($4 == 0 && down) { down = 0; stop[n] = $1 }
        }
        END {
            dot = 0
            for (i = 1; i <= n; i++) {
                if (!(i in stop)) continue
                length_of[i] = stop[i] - start[i]
                if (dot == 0 || length_of[i] < dot) dot = length_of[i]
            }
            text = ""; code = ""
            for (i = 1; i <= n; i++) {
                if (!(i in stop)) break
                if (i > 1) {
                    gap = start[i] - stop[i - 1]
                    if (gap >= 2 * dot) { text = text (code in letter ? letter[code] : "*"); code = "" }
                    if (gap >= 5 * dot) text = text " "
                }
                code = code (length_of[i] >= 2 * dot ? "-" : ".")
            }
            if (code != "") text = text (code in letter ? letter[code] : "*")
            print text
        }' "$file"
}
