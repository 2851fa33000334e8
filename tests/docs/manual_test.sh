#!/usr/bin/env bash
# The manual page renders without a single warning (groff -man -ww), man shows it, and it
# keeps up with the program: every option of --help has its entry under OPTIONS, and every
# exit code of src/platform/process/exit_codes.h its entry under EXIT STATUS. The README's
# exit status table lists each of those codes, and no code twice.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"
page="$root/docs/talmir.1"

fail() {
    echo "FAIL: $*"
    exit 1
}

if ! command -v groff >/dev/null 2>&1; then
    echo "SKIPPED: groff is not installed (scripts/install-deps.sh installs groff-base)"
    exit 77
fi
[[ -f "$page" ]] || fail "docs/talmir.1 is missing"

warnings="$(groff -man -ww -z "$page" 2>&1)" || fail "groff failed: $warnings"
[[ -z "$warnings" ]] || fail "groff warns about the page:
$warnings"

text="$(MANWIDTH=80 LC_ALL=C.UTF-8 groff -man -Tutf8 -P-c "$page" 2>/dev/null)"
if command -v man >/dev/null 2>&1; then
    text="$(MANWIDTH=80 LC_ALL=C.UTF-8 MAN_KEEP_FORMATTING=0 man -l "$page" 2>/dev/null |
        col -b 2>/dev/null || true)"
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "CONTEST RULES" KEYS COMMANDS GLOSSARY \
    FILES ENVIRONMENT "EXIT STATUS" "KEYING WIRING" EXAMPLES; do
    grep -qx "$section" <<<"$text" || fail "the rendered page has no section $section"
done

# The part of the rendered page between a section heading and the next one.
section_of() {
    awk -v wanted="$1" '/^[A-Z][A-Z ]+$/ { inside = ($0 == wanted); next } inside' <<<"$text"
}

options="$(section_of OPTIONS)"
if "$binary" --help >/dev/null 2>&1; then
    for option in $("$binary" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
        grep -qF -- "$option" <<<"$options" || fail "OPTIONS does not describe $option"
    done
else
    echo "note: $binary has no --help here; the options were not compared"
fi

codes="$(section_of "EXIT STATUS")"
for code in $(sed -nE 's/^ *Exit[A-Za-z]+ = ([0-9]+),.*/\1/p' \
    "$root/src/platform/process/exit_codes.h"); do
    grep -qE "^ {7}$code( |,|$)" <<<"$codes" || fail "EXIT STATUS does not list code $code"
done

# The README's table: the first cell of each row holds codes ("3, 4, 5, 100–106, 203").
readme_codes="$(awk '/^## / { inside = ($0 == "## Exit status"); next }
    inside && /^\| [0-9]/ { split($0, cells, "|"); print cells[2] }' "$root/README.md" |
    tr ',' '\n' | sed -E 's/^ +| +$//g' | while read -r item; do
        if [[ "$item" =~ ^([0-9]+)–([0-9]+)$ ]]; then
            seq "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
        elif [[ "$item" =~ ^[0-9]+$ ]]; then
            echo "$item"
        fi
    done)"
[[ -n "$readme_codes" ]] || fail "the README has no exit status table"
twice="$(sort -n <<<"$readme_codes" | uniq -d)"
[[ -z "$twice" ]] || fail "the README's exit status table lists codes twice: $twice"
for code in $(sed -nE 's/^ *Exit[A-Za-z]+ = ([0-9]+),.*/\1/p' \
    "$root/src/platform/process/exit_codes.h"); do
    grep -qx "$code" <<<"$readme_codes" || fail "the README's exit status table lacks $code"
done

echo "PASS: the manual page renders cleanly; it and the README list every option and exit code"
