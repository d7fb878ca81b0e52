#!/usr/bin/env bash
# Hands the factory sample estimate to the print program as 内訳付で印刷 does and saves pictures
# of its preview at zoom 100 and 50, and of its window when a virtual display can be started.
#   scripts/printview-screenshot.sh [output folder]      (default: build/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVEL_BUILD_DIR:-$root/build}
out=$(realpath -m "${1:-$build/screenshots}")
sample="$build/bin/sampledata/サンプル_みなとビル給排水衛生設備改修工事.est2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export XDG_DATA_HOME="$work/data" QUORVEL_WORKFOLDER="$work/quorvel_r7"
launches=$(printf '@ActionPrint2Execute\n' |
  "$build/bin/quorvel-cli" apply "$sample" "$work/out.est2" --work "$work/quorvel_r7")
argument=$(printf '%s\n' "$launches" | sed -n '1s/^[^\t]*\t[^\t]*\t//p')
"$build/bin/folioscope" --save-preview "$out/folioscope-preview-100.png" "$argument"
"$build/bin/folioscope" --save-preview "$out/folioscope-preview-50.png" --zoom 50 "$argument"
if command -v xvfb-run >/dev/null 2>&1 && command -v import >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1400x1000x24" bash -c '
    QT_QPA_PLATFORM=xcb "$1" "$2" & program=$!
    sleep 4
    import -window root "$3"
    kill "$program"' _ "$build/bin/folioscope" "$argument" "$out/folioscope-window.png"
fi
ls "$out"/folioscope-*.png
