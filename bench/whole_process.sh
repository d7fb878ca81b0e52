#!/usr/bin/env bash
# Whole-process timings of the commands that only read an estimate, against `convert` of the
# same file (read and written again, nothing calculated) as the baseline of the same run.
#
#   bench/whole_process.sh [BUILD_BIN_FOLDER] [RUNS]
#
# BUILD_BIN_FOLDER holds quorvel-cli and write_large_estimate (default build/bin; configure
# with -DQUORVEL_BUILD_BENCH=ON). Prints one line per size: the medians in seconds and the ratio.
set -euo pipefail

bin=${1:-build/bin}
runs=${2:-5}
sizes=${SIZES:-"5000 10000 20000 40000"}
lines=${LINES:-1}
cli="$bin/quorvel-cli"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QUORVEL_WORKFOLDER="$scratch/work"
mkdir -p "$QUORVEL_WORKFOLDER"

# Seconds one run of the command takes, its output thrown away.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

# The median of `runs` runs.
median() {
    local i
    for ((i = 0; i < runs; i++)); do seconds "$@"; done | sort -g |
        awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                                printf "%.3f\n", m }'
}

printf '%-9s %-6s %-10s %-10s %s\n' sections lines totals convert ratio
for s in $sizes; do
    file="$scratch/large-$s.est2"
    "$bin/write_large_estimate" "$s" "$lines" "$file"
    totals=$(median "$cli" totals "$file")
    convert=$(median "$cli" convert "$file" "$scratch/converted.est2")
    printf '%-9s %-6s %-10s %-10s %.1f\n' "$s" "$lines" "$totals" "$convert" \
        "$(echo "$totals / $convert" | bc -l)"
done

# One save into a database of its own, of the middle size.
save=${SAVE_SECTIONS:-20000}
file="$scratch/large-$save.est2"
[ -f "$file" ] || "$bin/write_large_estimate" "$save" "$lines" "$file"
mkdir -p "$scratch/db"
printf 'db save of %s sections: %s s\n' "$save" \
    "$(seconds "$cli" db --folder "$scratch/db" save "$file" --number BENCH-1 --overwrite)"
