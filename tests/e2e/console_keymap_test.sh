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
loadkeys --parse "$root/data/linux-console.keymap"
echo "PASS"
