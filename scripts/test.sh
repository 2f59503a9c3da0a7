#!/usr/bin/env bash
# Installs what is needed, builds the Debug configuration with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test. GUI tests run on a virtual display (Xvfb).
# Extra arguments go to ctest, e.g. -R Poser.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/debug
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTSL_SANITIZE=address,undefined >/dev/null
cmake --build "$build" --parallel "$(nproc)"

xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
