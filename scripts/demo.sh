#!/usr/bin/env bash
# Builds the program and starts it on the bundled demo data in ./demo.
# Extra arguments go to the program (for example a contest name: scripts/demo.sh DEMO).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target talmir
mkdir -p "$root/demo"
cp -n "$root/data/POWIATY.DAT" "$root/demo/" 2>/dev/null || true
cd "$root/demo"
exec "$root/build/release/src/talmir" "$@"
