#!/usr/bin/env bash
# Installs what is missing, builds, and starts the estimate program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh"
build=${QUORVEL_BUILD_DIR:-$root/build}
program="$build/bin/quorvel_ex_r7"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<TXT
There is no display here. Start the program under a virtual display:
  xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "\$@"
or without any window system (nothing is shown):
  QT_QPA_PLATFORM=offscreen "$program"
TXT
  exit 1
fi
exec "$program" "$@"
