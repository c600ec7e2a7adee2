#!/usr/bin/env bash
# Formats the C++ sources; with --check, only complains.
source "$(dirname "$0")/common.sh"

need_packages clang-format git
mode=(-i)
[ "${1:-}" != --check ] || mode=(--dry-run --Werror)
cd "$root"
git ls-files -z '*.cpp' '*.h' | xargs -0 -n 50 -P "$jobs" clang-format "${mode[@]}"
