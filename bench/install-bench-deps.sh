#!/usr/bin/env bash
# Installs what the benchmarks use beside the program's own packages: cwdaemon, the CW
# keying daemon the keying is measured against. A benchmark-only tool: neither the program
# nor its tests need it. As root it runs apt-get; otherwise it prints the command.
set -euo pipefail

packages=(cwdaemon util-linux)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
