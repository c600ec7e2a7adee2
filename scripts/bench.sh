#!/usr/bin/env bash
# Measures the game; docs/performance.md explains the figures.
#   scripts/bench.sh [SCENE...]          one table of all the scenes, or of those named (such as Flying.Fight); the
#                                        console's cycles are estimated for a read from memory of
#                                        KORVANE_MISS_CYCLES, 30 unless set
#   scripts/bench.sh profile SCENE       where the scene's instructions and cycles went on ARM, in its last run; with
#                                        KORVANE_PROFILE_LAP=N set during that run, lap N stands for the worst
#   scripts/bench.sh loops [options]     times the fillers and the ray cast, with Google Benchmark's options
#   scripts/bench.sh flood [options]     times the UDP driver's stray datagrams after a flood of invented ids, and
#                                        reports its peak memory, with Google Benchmark's options
#   scripts/bench.sh compile             only checks that the benchmarks still compile
source "$(dirname "$0")/common.sh"
results=$root/build/bench/results
host=$root/build/bench/bench
arm=$root/build/arm/bench
miss_cycles=${KORVANE_MISS_CYCLES:-30}

# value FILE KEY: the last word of the line that starts with KEY.
value() { awk -v key="$2 " 'index($0, key) == 1 { print $NF }' "$1"; }
millions() { awk -v n="$1" -v laps="${2:-1}" 'BEGIN { printf "%.2f", n / laps / 1e6 }'; }

run_on_arm() {
    local emulator
    mapfile -t emulator <"$arm/emulator"
    "${emulator[@]}" -d plugin \
        -plugin "$host/libinstruction_counter.so,out=$results/$1.counts,miss=$miss_cycles" \
        "$arm/scenes" --gtest_filter="$1" >"$results/$1.arm" 2>&1
}

run_on_host() {
    local counter=()
    [[ $1 != Flying.* ]] ||
        counter=(valgrind -q --tool=callgrind --collect-atstart=no --callgrind-out-file="$results/$1.callgrind")
    "${counter[@]}" "$host/scenes" --gtest_filter="$1" >"$results/$1.host" 2>&1
}

run_scenes() {
    local scene run
    mkdir -p "$results"
    for scene; do
        rm -f "$results/$scene".*
        for run in run_on_arm run_on_host; do
            while [ "$(jobs -r | wc -l)" -ge "$jobs" ]; do wait -n || true; done
            $run "$scene" &
        done
    done
    wait
}

row() { printf '%-26s %6s %9s %9s %9s %9s %9s %7s %9s  %-8s %s\n' "$@"; }

# Fails when the scene went wrong, or differs between the two machines.
report() {
    local files=$results/$1 laps hash host_mean=- remark=
    if ! grep -q '^\[  PASSED  \] 1 ' "$files.arm" || ! grep -q '^\[  PASSED  \] 1 ' "$files.host"; then
        echo "$1 failed: see $files.arm and $files.host"
        return 1
    fi
    laps=$(value "$files.arm" 'figure laps')
    hash=$(value "$files.arm" 'figure hash')
    [ ! -f "$files.callgrind" ] || host_mean=$(millions "$(value "$files.callgrind" totals:)" "$laps")
    [ "$hash" = "$(value "$files.host" 'figure hash')" ] || remark="DIFFERS ON THE HOST"
    row "$1" "$laps" "$(millions "$(value "$files.counts" total)" "$laps")" \
        "$(millions "$(value "$files.counts" worst)")" "$(millions "$(value "$files.counts" cycles)" "$laps")" \
        "$(millions "$(value "$files.counts" worst-cycles)")" "$host_mean" "$(value "$files.arm" 'figure allocations')" \
        "$(millions "$(value "$files.arm" 'figure memory')")" "$hash" "$remark"
    [ -z "$remark" ]
}

print_table() {
    local scene status=0
    echo "Instructions in millions a lap: a frame when flying, a second when waiting. Allocations are of all laps."
    echo "Cycles are the console's, estimated for a read from memory of $miss_cycles cycles."
    row scene laps 'ARM mean' 'ARM worst' 'cyc mean' 'cyc worst' 'host mean' allocs 'memory MB' hash ''
    for scene; do report "$scene" || status=1; done
    return $status
}

print_profile() {
    awk '$1 == "lap" && $3 > worst { worst = $3; lap = $2 } END { if (lap) print "the worst lap is number " lap }' \
        "$results/$1.counts"
    echo "the console's cycles in the mean lap, in millions:"
    awk -v laps="$(value "$results/$1.arm" 'figure laps')" '
        $1 == "spent" { printf "%9.2f  %s\n", $3 / laps / 1e6, $2 }' "$results/$1.counts"
    echo "     mean  share worst lap"
    awk -v laps="$(value "$results/$1.arm" 'figure laps')" '
        $1 == "total" { total = $2 }
        $1 == "function" { printf "%9d %5.1f%% %9d  %s %s\n", $2 / laps, 100 * $2 / total, $3, $4, $5 }
    ' "$results/$1.counts" | sort -rn | sed -n 1,40p | c++filt | sed 's/(anonymous namespace):://g' | cut -c1-120
}

all_scenes() { "$host/scenes" --gtest_list_tests | awk '/^[A-Z].*\.$/ { suite = $1 } /^  / { print suite $1 }'; }

need_packages "${game_packages[@]}" libgtest-dev libbenchmark-dev valgrind
case ${1:-} in
compile) build dev bench ;;
profile) print_profile "${2:?Name a scene}" ;;
loops)
    build bench bench
    mkdir -p "$results"
    cd "$results" && "$host/inner_loops" "${@:2}"
    ;;
flood)
    build bench udp_flood
    "$host/udp_flood" "${@:2}"
    ;;
*)
    { prepare_arm; build bench bench; build arm bench; } >&2
    [ $# -gt 0 ] || set -- $(all_scenes)
    run_scenes "$@"
    print_table "$@"
    ;;
esac
