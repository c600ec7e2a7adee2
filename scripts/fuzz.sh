#!/usr/bin/env bash
# Feeds damaged files and packets to the game's readers, under the sanitizers.
#   scripts/fuzz.sh [seconds] [target...]    each target for so long (600); all of them when none is named
#   scripts/fuzz.sh replay TARGET FILE...    just these inputs
#   scripts/fuzz.sh compile                  only checks that the targets still compile
# A target keeps its log, its corpus and the inputs that showed a fault in build/fuzz/runs/TARGET.
source "$(dirname "$0")/common.sh"

program=$root/build/fuzz/fuzz/korvane_fuzz
runs=$root/build/fuzz/runs

need_packages "${game_packages[@]}" libgtest-dev clang-14 libclang-rt-14-dev llvm-14
build fuzz korvane_fuzz
[ "${1:-}" != compile ] || exit 0

if [ "${1:-}" = replay ]; then
    mapfile -t inputs < <(realpath "${@:3}")
    rm -rf "$runs/replay"
    "$program" "$2" "$runs/replay" "${inputs[@]}" && exit
    find "$runs/replay/faults" -name '*.txt' -exec cat {} +
    exit 1
fi

# fuzz TARGET
fuzz() {
    local folder=$runs/$1 verdict=clean
    mkdir -p "$folder"
    rm -rf "$folder/faults"
    "$program" "$1" "$folder" -max_total_time="$seconds" ../corpus ../seeds >"$folder/log" 2>&1 ||
        verdict="FAILED, see $folder"
    echo "$1: $verdict. $(grep '^Done' "$folder/log")"
    [ "$verdict" = clean ]
}

seconds=600
[[ ! ${1:-} =~ ^[0-9]+$ ]] || { seconds=$1; shift; }
export -f fuzz
export program runs seconds
if [ $# -gt 0 ]; then printf '%s\n' "$@"; else "$program"; fi | xargs -n 1 -P "$jobs" bash -c 'fuzz "$1"' fuzz
