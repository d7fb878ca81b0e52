#!/bin/bash
# The whole process: 1,000 WM_MULTIWRITE lines sent one by one with quorvel-send to a running
# estimate program that has a large section open, then WM_SAVERECORD, against 1,000 commands
# the program ignores, sent the same way to the same program. Milliseconds per send.
#
#   bench/series_send.sh [build folder] [section sizes...]      (defaults: build 2000 20000)
#
# The program runs offscreen unless DISPLAY is set (e.g. DISPLAY=:53 under Xvfb); each size has
# its own work folder and channel in a scratch folder that is removed at the end. SENDS sets the
# number of lines (default 1000).
set -euo pipefail

build=$(realpath "${1:-build}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(2000 20000)
sends=${SENDS:-1000}
program="$build/bin/quorvel_ex_r7"
send="$build/bin/quorvel-send"
[ -x "$program" ] && [ -x "$send" ] || { echo "build quorvel_ex_r7 and quorvel-send first" >&2; exit 2; }

scratch=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# An estimate text of one section of $1 piping lines (CP932, CR LF).
estimate() {
    {
        printf '<TITLE>\n[ItemMax]=1\n[Tax_opt_1]=0.5\n</TITLE>\n<ITEM>\n'
        printf '10;大規模配管工事;0;0;0.5;0.5;100;1;0.5;0;0.5;;0;0;\n'
        printf '</ITEM>\n<DATA>\n'
        awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++)
            printf "1;配管用炭素鋼鋼管(白) %d;SGP 20A;0.095;11999;ｍ;20;36.50;36.50;520;690;0;0;0;0;0;30000;0;0;;;;\n", i }'
        printf '</DATA>\n<PICKUP>\n</PICKUP>\n<CONFIG>\n</CONFIG>\n<DAIKA>\n</DAIKA>\n</EOF>\n'
    } | iconv -f utf-8 -t cp932 | sed 's/$/\r/'
}

now_ms() { date +%s%3N; }
# The program's CPU time so far (user + system), in ms.
cpu_ms() { awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) * 1000 / hz }' "/proc/$pid/stat"; }

# Sends $2 commands made by the function $1 (given the count), each answered with the status
# $3 (0 taken, 1 ignored); ms per send.
timed_sends() {
    local make=$1 count=$2 expected=$3 start end i status
    start=$(now_ms)
    for ((i = 1; i <= count; i++)); do
        status=0
        "$send" "$($make "$i")" >/dev/null 2>&1 || status=$?
        [ $status -eq "$expected" ] || { echo "send $i of $make: status $status" >&2; exit 1; }
    done
    end=$(now_ms)
    echo "scale=2; ($end - $start) / $count" | bc
}

series_line() { echo "WM_MULTIWRITE;継手 $1;SGP 20A;個;120;150;0;0;2;2;0;0;10;11999;;30000;0.05;;;0;;;"; }
ignored() { echo "WM_NOSUCHCOMMAND;"; }

[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
export QUORVEL_NO_DIALOGS=1
printf '%-8s %14s %14s %8s %18s %18s\n' lines "series ms/line" "ignored ms" ratio \
    "series cpu ms/line" "ignored cpu ms"
for size in "${sizes[@]}"; do
    run="$scratch/$size"
    mkdir -p "$run"
    estimate "$size" >"$run/large.est2"
    export QUORVEL_WORKFOLDER="$run/work" XDG_DATA_HOME="$run/data" XDG_RUNTIME_DIR="$run"
    export QUORVEL_CHANNEL="quorvel-series-send-$$-$size"
    "$program" "$run/large.est2" >"$run/program.log" 2>&1 &
    pid=$!
    # Ready once the channel answers (status 2: nobody listens yet).
    for ((i = 0; i < 600; i++)); do
        status=0
        "$send" "WM_NOSUCHCOMMAND;" >/dev/null 2>&1 || status=$?
        [ $status -ne 2 ] && break
        sleep 0.1
    done
    # The open estimate's section is the sheet the lines go to.
    "$send" "WM_AUTOUP;" >/dev/null
    cpu0=$(cpu_ms)
    series=$(timed_sends series_line "$sends" 0)
    cpu1=$(cpu_ms)
    "$send" "WM_SAVERECORD;" >/dev/null
    sleep 1
    cpu2=$(cpu_ms)
    baseline=$(timed_sends ignored "$sends" 1)
    cpu3=$(cpu_ms)
    printf '%-8s %14s %14s %8s %18s %18s\n' "$size" "$series" "$baseline" \
        "$(echo "scale=2; $series / $baseline" | bc)" \
        "$(echo "scale=3; ($cpu1 - $cpu0) / $sends" | bc)" "$(echo "scale=3; ($cpu3 - $cpu2) / $sends" | bc)"
    "$send" "WM_CLOSE;" >/dev/null 2>&1 || true
    wait "$pid" 2>/dev/null || true
    pid=
done
