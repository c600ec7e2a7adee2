#!/usr/bin/env bash
# Builds and runs the tests. They need no display or sound card.
#   scripts/test.sh [ctest options]        on this machine, under the sanitizers
#   scripts/test.sh arm [ctest options]    built for 32-bit ARM, under qemu
#   scripts/test.sh long [ctest options]   the soaks, which the other two leave out: suites whose names begin with Long
source "$(dirname "$0")/common.sh"

preset=dev
selection=(--exclude-regex '^Long' --timeout 600)
case ${1:-} in
arm) preset=arm; shift ;;
long) selection=(--tests-regex '^Long' --timeout 14400); shift ;;
esac

need_packages "${game_packages[@]}" libgtest-dev iproute2
if [ $preset = arm ]; then
    prepare_arm
    build dev test_twins starter_data starter_demos # what the ARM build is compared with
fi
build $preset
ctest --test-dir "$root/build/$preset" -j "$jobs" --output-on-failure --no-tests=error "${selection[@]}" "$@"
