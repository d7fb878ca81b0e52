#!/usr/bin/env bash
# Whole-process timings of printing, medians of RUNS runs (5 unless given):
#  - folioscope --save-preview of pages 1, 100, 500 and 1000 of a 1,000-page print data (40
#    sections of 815 lines), page 1 being the baseline;
#  - quorvel-cli pdf of 3,000, 10,000 and 30,000 lines (40 sections) with ms a page, against
#    quorvel-cli convert of the same file.
#
#   bench/print_whole_process.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR must be configured with -DQUORVEL_BUILD_BENCH=ON and hold folioscope, quorvel-cli
# and write_large_estimate.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
bin=$build/bin
style=$bin/style/A4縦STYLE01blue.sle
for program in folioscope quorvel-cli write_large_estimate; do
    [[ -x $bin/$program ]] || { echo "missing $bin/$program" >&2; exit 1; }
done
[[ -f $style ]] || { echo "missing $style" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen
export QUORVEL_WORKFOLDER=$scratch/work
mkdir -p "$QUORVEL_WORKFOLDER/printdata" "$QUORVEL_WORKFOLDER/conf"

# Seconds of the median run of a command.
median() {
    local times=()
    for ((run = 0; run < runs; ++run)); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>"$scratch/stderr" || { cat "$scratch/stderr" >&2; exit 1; }
        end=$(date +%s%N)
        times+=($(((end - start) / 1000000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

echo "folioscope --save-preview of a 1,000-page print data (median ms of $runs runs)"
"$bin/write_large_estimate" 40 815 "$QUORVEL_WORKFOLDER/printdata/R7-1000.dat" --print-data
launch="△;\"$QUORVEL_WORKFOLDER\";\"$QUORVEL_WORKFOLDER\";\"$style\";\"bench\";"
base=$(median "$bin/folioscope" --save-preview "$scratch/page.png" --page 1 "$launch")
printf '  page %4d  %6d ms  (baseline)\n' 1 "$base"
for page in 100 500 1000; do
    ms=$(median "$bin/folioscope" --save-preview "$scratch/page.png" --page "$page" "$launch")
    awk -v p="$page" -v ms="$ms" -v b="$base" \
        'BEGIN { printf "  page %4d  %6d ms  %5.2f x page 1\n", p, ms, ms / b }'
done

echo "quorvel-cli pdf, 40 sections (median ms of $runs runs)"
for lines in 75 250 750; do
    est=$scratch/large-$lines.est2
    "$bin/write_large_estimate" 40 "$lines" "$est"
    convert=$(median "$bin/quorvel-cli" convert "$est" "$scratch/copy.est2")
    pdf=$(median "$bin/quorvel-cli" pdf "$est" "$scratch/out.pdf" --style "$style")
    pages=$(pdfinfo "$scratch/out.pdf" | awk '/^Pages:/ { print $2 }')
    awk -v l=$((40 * lines)) -v pages="$pages" -v pdf="$pdf" -v c="$convert" 'BEGIN {
        printf "  %6d lines  %4d pages  pdf %6d ms  %5.2f ms/page  convert %5d ms  ratio %5.1f\n",
            l, pages, pdf, pdf / pages, c, pdf / c }'
done
