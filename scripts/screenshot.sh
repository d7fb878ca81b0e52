#!/usr/bin/env bash
# Starts the estimate program under a virtual display with the factory sample estimate open and
# saves pictures of the cover page, the section list, a detail sheet and the line entry dialog.
#   scripts/screenshot.sh [output folder]      (default: build/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVEL_BUILD_DIR:-$root/build}
out=$(realpath -m "${1:-$build/screenshots}")
program="$build/bin/quorvel_ex_r7"
sample="$build/bin/sampledata/サンプル_みなとビル給排水衛生設備改修工事.est2"
if [ ! -x "$program" ]; then
  "$root/scripts/setup-deps.sh"
  "$root/scripts/build.sh"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
# The databases too start from the factory copies (the catalogue and lists the pictures show),
# not from whatever the machine's own database folder holds.
export XDG_DATA_HOME="$work/data"
export QUORVEL_WORKFOLDER="$work/quorvel_r7" QUORVEL_CHANNEL="quorvel-screenshot-$$" QUORVEL_NO_DIALOGS=1
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1600x1000x24" "$program" --screenshots "$out" "$sample"
else
  echo "xvfb-run is not installed; drawing without a window system." >&2
  QT_QPA_PLATFORM=offscreen "$program" --screenshots "$out" "$sample"
fi
