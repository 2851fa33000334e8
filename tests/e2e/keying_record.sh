# Reads the Morse back out of a recording port's file, independently of the program's own
# tables: source it, then
#   decode_keying FILE PORT
# prints the text the DTR line of PORT keyed ("SP1ABC 5N KZ").
#
# The thresholds come from the recording's own element lengths. The keyer's elements lie on
# whole timer ticks and one tick in eleven goes to the clock, so the same element lasts one
# tick more or less depending on where the sending started: a dot of 9 or 10 ticks, a word
# gap of 48 or 51 ticks at the speed the tests use. Marks: a key-down of twice the shortest
# one or more is a dash (dots and dashes are 1 and 3 units). Gaps: one of twice the shortest
# mark or more ends a character; the gaps that end characters fall into letter gaps and word
# gaps at the largest step (by ratio) between their sorted lengths, where that step is at
# least 1.2 (one tick is about 3 % of a letter gap). Without such a step all of them are of
# one kind: words where the shortest is 4 dot units or more (the mean of the dots), letters
# otherwise.

decode_keying() {
    local file="$1" port="$2"
    LC_ALL=C awk -v port="$port" '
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
        function sort_up(a, count,    i, j, v) {
            for (i = 2; i <= count; i++) {
                v = a[i]
                for (j = i - 1; j >= 1 && a[j] > v; j--) a[j + 1] = a[j]
                a[j + 1] = v
            }
        }
        END {
            shortest = 0; marks = 0
            for (i = 1; i <= n; i++) {
                if (!(i in stop)) break
                marks = i
                length_of[i] = stop[i] - start[i]
                if (shortest == 0 || length_of[i] < shortest) shortest = length_of[i]
            }
            dots = 0; dot_sum = 0
            for (i = 1; i <= marks; i++) {
                if (length_of[i] < 2 * shortest) { dots++; dot_sum += length_of[i] }
            }
            unit = dots ? dot_sum / dots : 0
            # The gaps that end a character, sorted, and the word threshold between them.
            ends = 0
            for (i = 2; i <= marks; i++) {
                gap_of[i] = start[i] - stop[i - 1]
                if (gap_of[i] >= 2 * shortest) end_gap[++ends] = gap_of[i]
            }
            sort_up(end_gap, ends)
            word = 0; step = 0
            for (i = 2; i <= ends; i++) {
                if (end_gap[i - 1] > 0 && end_gap[i] / end_gap[i - 1] > step) {
                    step = end_gap[i] / end_gap[i - 1]
                    word = end_gap[i]
                }
            }
            if (step < 1.2) word = (ends && end_gap[1] >= 4 * unit) ? end_gap[1] : -1
            text = ""; code = ""
            for (i = 1; i <= marks; i++) {
                if (i > 1 && gap_of[i] >= 2 * shortest) {
                    text = text (code in letter ? letter[code] : "*"); code = ""
                    if (word > 0 && gap_of[i] >= word) text = text " "
                }
                code = code (length_of[i] >= 2 * shortest ? "-" : ".")
            }
            if (code != "") text = text (code in letter ? letter[code] : "*")
            print text
        }' "$file"
}
