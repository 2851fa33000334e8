#!/usr/bin/env bash
# Decodes the Morse in a WAV recording of the side-tone with an independent decoder and
# compares it with the expected text.
#   morse_decode.sh WAV EXPECTED DOT_MS [GAP_MS]
# Prints the decoded text; exit 0 when it is the expected text (letter case and runs of
# blanks aside), 1 when it differs, 2 when the tools are missing or the call is wrong.
#
# The decoder wants 16-bit mono raw samples at 22050 Hz; the band-pass keeps the tone and
# drops the rest, and a second of trailing silence lets it finish the last character.
# Dots of 35 ms and longer decode reliably; 30 ms and shorter do not.
#
# The decoder takes a key-down below 2 dot lengths for a dot, and a silence below 2 gap
# lengths for the gap inside a character, below 5 for the end of a character and longer for
# a word space. GAP_MS (the dot length when left out) suits spacing other than the standard
# 1, 3 and 7 dots: for a word space of only 4 dots, put 5 gaps between letter and word space.
set -uo pipefail

if [ $# -ne 3 ] && [ $# -ne 4 ]; then
    echo "usage: $0 WAV EXPECTED DOT_MS [GAP_MS]" >&2
    exit 2
fi
wav=$1
expected=$2
dot_ms=$3
gap_ms=${4:-$3}
for tool in sox multimon-ng; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed" >&2
        exit 2
    fi
done
if [ ! -r "$wav" ]; then
    echo "cannot read $wav" >&2
    exit 2
fi

decoded=$(sox "$wav" -t raw -e signed-integer -b 16 -c 1 -r 22050 - \
              sinc 300-1200 gain -n -3 pad 0 1 2>/dev/null |
          multimon-ng -q -t raw -a MORSE_CW -x -y -o 5000 -d "$dot_ms" -g "$gap_ms" - 2>/dev/null)

normalize() {
    tr '[:lower:]' '[:upper:]' | tr -s ' \t\r\n' ' ' | sed -e 's/^ //' -e 's/ $//'
}
got=$(printf '%s' "$decoded" | normalize)
want=$(printf '%s' "$expected" | normalize)
printf '%s\n' "$got"
if [ "$got" = "$want" ]; then
    exit 0
fi
echo "expected \"$want\", decoded \"$got\"" >&2
exit 1
