#!/usr/bin/env bash
# Builds the threaded tests (label "websocket": the Sibelius Connect client and server) with
# ThreadSanitizer, JUCE included, and runs them. Only the executables that hold them are
# built. Extra arguments go to ctest. (AddressSanitizer and UndefinedBehaviorSanitizer cover
# every test in the README's test command, scripts/test.sh.)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/tsan
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"

source scripts/clang-build.sh
tsl_configure_clang_build "$build" -DCMAKE_BUILD_TYPE=Debug -DTSL_SANITIZE=thread -DTSL_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target tsl_websocket_tests --parallel "$(nproc)"

echo "== ThreadSanitizer (${build})"
ctest --test-dir "$build" -L websocket --output-on-failure --parallel "$(nproc)" "$@"
