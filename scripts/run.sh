#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it from its portable tree.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSL_BUILD_TESTS=OFF -DTSL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target Tessarel

exec "$build/Tessarel/bin/Tessarel" "$@"
