#!/usr/bin/env bash
# Installs what is needed, builds the Debug configuration with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/clang-build.sh) and runs every test. GUI tests run on a virtual display (Xvfb).
# Extra arguments go to ctest, e.g. -R Poser.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/clang-build.sh

bash scripts/install-deps.sh

tsl_configure_debug_build
cmake --build "$tsl_debug_build" --parallel "$(nproc)"

xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$tsl_debug_build" --output-on-failure --parallel "$(nproc)" "$@"
