#!/usr/bin/env bash
# Cross-builds Tessarel.exe (checked as scripts/build-windows.sh checks it) and the test
# executables of the Windows build (the Win32 platform layer, model, comm and products), then
# runs the tests under Wine (Debian's wine64) on a virtual display. Installs what it needs; a
# package that is still missing is named and the script stops with status 1. Extra arguments
# go to ctest (e.g. -R tsl_model_tests).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows-common.sh

tsl_require_packages wine wine64 xvfb xauth
bash scripts/build-windows.sh --target Tessarel \
    tsl_platform_tests tsl_model_tests tsl_comm_tests tsl_websocket_tests tsl_products_tests

tsl_run_under_wine ctest --test-dir "$tsl_windows_build" --output-on-failure -j 2 "$@"
