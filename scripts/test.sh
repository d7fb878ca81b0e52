#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh"
build=${QUORVEL_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)" --timeout 600
# The file readers' fuzzers build with clang and run a few seconds each on their seeds, so
# that build cannot rot unseen.
cd "$root"
QUORVEL_FUZZ_SEED=1 "$root/scripts/fuzz.sh" 5
