#!/usr/bin/env bash
# Installs what the benchmarks use beside the program's and the tests' packages (the
# benchmarks build the test shims): cwdaemon, the CW keying daemon the keying is measured
# against (a benchmark-only tool: neither the program nor its tests need it), and setpriv and
# prlimit (util-linux) for runs at normal priority.
set -euo pipefail
exec "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/scripts/install-deps.sh" --tests cwdaemon util-linux
