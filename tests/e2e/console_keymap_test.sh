#!/usr/bin/env bash
# The keymap shipped for the Linux console parses as loadkeys reads it (where kbd is
# installed; what each string decodes to is checked by the key decoder's tests).
#   $1  the talmir binary (unused)
#   $2  the project root
set -euo pipefail
root="$(readlink -f "$2")"
if ! command -v loadkeys >/dev/null 2>&1; then
    echo "SKIPPED: loadkeys (Debian package kbd) is not installed"
    exit 77
fi
# --mktable parses the whole keymap into a C table and, unlike --parse, opens no console, so
# that any user can run it and no device of the machine is touched.
if ! loadkeys --mktable "$root/data/linux-console.keymap" >/dev/null; then
    echo "FAIL: loadkeys does not read data/linux-console.keymap"
    exit 1
fi
echo "PASS"
