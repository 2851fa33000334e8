#!/usr/bin/env bash
# The summary of the sample contest as its user meets it: `talmir --summary SAMPLE` makes
# SAMPLE.HTML from the sample files without changing them, headless Chromium renders the page
# without a console message, and the screenshot is not blank.
#   $1  the talmir binary
#   $2  the project root
# With TALMIR_UPDATE_SCREENSHOT=1 the screenshot is copied to docs/summary-sample.png.
set -euo pipefail
binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"
browser="$(command -v chromium || command -v chromium-browser || true)"
if [ -z "$browser" ]; then
    echo "SKIPPED: chromium is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir contest
cp "$root/data/POWIATY.DAT" "$root/data/sample/SAMPLE.PAR" "$root/data/sample/SAMPLE.LOG" contest/
(cd contest && sha256sum POWIATY.DAT SAMPLE.PAR SAMPLE.LOG) > sums

fail() { echo "FAIL: $*"; exit 1; }

# The figures on standard output, the page beside the contest, nothing else changed.
(cd contest && "$binary" --summary sample) > summary.txt || fail "--summary ended with $?"
cat summary.txt
grep -q '^claimed score [0-9]' summary.txt || fail "no claimed score in the text summary"
[ "$(wc -l < summary.txt)" -lt 25 ] || fail "the text summary has 25 lines or more"
(cd contest && sha256sum -c --quiet ../sums) || fail "the contest's files were changed"
[ "$(ls contest | tr '\n' ' ')" = "POWIATY.DAT SAMPLE.HTML SAMPLE.LOG SAMPLE.PAR " ] ||
    fail "unexpected files: $(ls contest)"
grep -q '<svg' contest/SAMPLE.HTML || fail "the page has no chart"
if grep -qiE '<script|https?://[^"]*\.(js|css|png)' contest/SAMPLE.HTML; then
    fail "the page loads scripts or resources"
fi

# A missing log: a message, a non-zero exit, no page.
rm contest/SAMPLE.HTML
mv contest/SAMPLE.LOG .
if (cd contest && "$binary" --summary SAMPLE) > /dev/null 2> missing.txt; then
    fail "a summary without the log succeeded"
fi
grep -q 'SAMPLE.LOG' missing.txt || fail "the message does not name the missing log"
[ ! -e contest/SAMPLE.HTML ] || fail "a page was written without a log"
mv SAMPLE.LOG contest/
(cd contest && "$binary" --summary SAMPLE) > /dev/null

# The browser. Chromium refuses to start as root without --no-sandbox.
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars --window-size=1050,2000
       --enable-logging=stderr --v=0)
if [ "$(id -u)" -eq 0 ]; then
    flags+=(--no-sandbox)
fi
# A home of its own too: chromium writes crash reports and dconf's cache under $HOME whatever
# its profile directory is.
mkdir -p "$work/home"
shoot() { # page, screenshot, log
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
        timeout 90 "$browser" "${flags[@]}" --user-data-dir="$work/profile-$2" \
        --screenshot="$work/$2" "$1" 2> "$work/$3" || fail "chromium ended with $? on $1"
    [ -s "$work/$2" ] || fail "chromium wrote no screenshot of $1"
}
echo '<!DOCTYPE html><html><body></body></html>' > blank.html
shoot "file://$work/blank.html" blank.png blank.log
shoot "file://$work/contest/SAMPLE.HTML" page.png page.log
if grep ':CONSOLE' page.log; then
    fail "the page wrote to the browser console"
fi
# A blank page of the same size compresses to a few kilobytes; the page's text and charts
# take many times that.
blank_size="$(stat -c %s blank.png)"
page_size="$(stat -c %s page.png)"
echo "screenshot: $page_size bytes, blank page: $blank_size bytes"
[ "$page_size" -gt $((blank_size * 5)) ] || fail "the screenshot looks blank"
if [ "${TALMIR_UPDATE_SCREENSHOT:-}" = 1 ]; then
    cp page.png "$root/docs/summary-sample.png"
fi
echo "PASS"
