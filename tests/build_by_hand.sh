#!/usr/bin/env bash
# A build by hand on a machine with only Qt 6 Widgets, CMake and a compiler:
# the optional packages made unfindable, the default configuration must
# still build both programs, say what it skipped, and the programs must run.
set -u
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/testlib.sh"

if cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON >"$work/configure.log" 2>&1; then
    pass
else
    fail "configure: $(tail -5 "$work/configure.log")"
    finish
    exit
fi
grep -q 'Not built, for want of a package:' "$work/configure.log" &&
    grep -q 'the unit tests: GoogleTest' "$work/configure.log" &&
    grep -q "the core's benchmark: Google Benchmark" "$work/configure.log" && pass ||
    fail "the configure message does not say what it skipped: $(cat "$work/configure.log")"

cmake --build "$work/build" >"$work/build.log" 2>&1 && pass || fail "build: $(tail -20 "$work/build.log")"
[ "$("$work/build/cryptolab" des | wc -l)" -eq 109 ] && pass || fail "cryptolab does not run"
out=$(QT_QPA_PLATFORM=offscreen timeout 5 "$work/build/Project1" 2>&1)
[ $? -eq 124 ] && pass || fail "Project1 did not keep running offscreen: $out"

finish
