#!/usr/bin/env bash
# Builds the comm and tools tests with ThreadSanitizer and with AddressSanitizer (JUCE
# included) and runs the tests labelled "websocket" in each build. Extra arguments go to
# ctest.
# Both builds run at the same time: each spends most of its time on one large JUCE file.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export ASAN_OPTIONS="detect_leaks=1 ${ASAN_OPTIONS:-}"

sanitizers=(thread address)
pids=()
for sanitizer in "${sanitizers[@]}"; do
    build="build/${sanitizer:0:1}san"
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTSL_SANITIZE="$sanitizer" >/dev/null
    cmake --build "$build" --target tsl_comm_tests tsl_tools_tests --parallel "$jobs" >"$build.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!sanitizers[@]}"; do
    build="build/${sanitizers[$i]:0:1}san"
    if ! wait "${pids[$i]}"; then
        echo "== build failed: $build (${sanitizers[$i]} sanitizer)"
        tail -n 40 "$build.log"
        failed=1
    fi
done
[ "$failed" -eq 0 ] || exit 1

for sanitizer in "${sanitizers[@]}"; do
    build="build/${sanitizer:0:1}san"
    echo "== ${sanitizer} sanitizer (${build})"
    ctest --test-dir "$build" -L websocket --output-on-failure --parallel "$jobs" "$@"
done
