#!/usr/bin/env bash
# Builds the comm tests with ThreadSanitizer and with AddressSanitizer (JUCE included) and
# runs the tests labelled "websocket" in each build. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export ASAN_OPTIONS="detect_leaks=1 ${ASAN_OPTIONS:-}"

for sanitizer in thread address; do
    build="build/${sanitizer:0:1}san"
    echo "== ${sanitizer} sanitizer (${build})"
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTSL_SANITIZE="$sanitizer" >/dev/null
    cmake --build "$build" --target tsl_comm_tests --parallel "$jobs"
    ctest --test-dir "$build" -L websocket --output-on-failure --parallel "$jobs" "$@"
done
