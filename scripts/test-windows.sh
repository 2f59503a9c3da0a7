#!/usr/bin/env bash
# Cross-builds Tessarel.exe (checked as scripts/build-windows.sh checks it; lightly optimised,
# in build/windows-test), the test
# executables of the Windows build (the Win32 platform layer, model, comm, products) and the
# Win32 Sibelius stand-in, builds the Linux half of the end-to-end tests in build/wine-host,
# then runs every test of the Windows build under Wine (Debian's wine64) on a virtual
# display. Installs what it needs; a package that is still missing is named and the script
# stops with status 1. Extra arguments go to ctest (e.g. -R tsl_model_tests).
set -euo pipefail
cd "$(dirname "$0")/.."
export TSL_WINDOWS_TESTING=1
source scripts/windows-common.sh

tsl_require_packages wine wine64 xvfb xauth xdotool

# The end-to-end tests' Linux side: it serves Sibelius Connect with the host simulator's
# server and clicks through the X server. It is built in the test build (build/debug, as
# scripts/test.sh makes it) when that is configured, which has compiled the server already;
# otherwise in a Linux build of its own, configured as the Linux build is, with the Linux
# build's packages (scripts/install-deps.sh).
source scripts/clang-build.sh
host_build=build/wine-host
if [ -f "$tsl_debug_build/CMakeCache.txt" ]; then
    host_build=$tsl_debug_build
else
    cmake -S . -B "$host_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTSL_BUILD_BENCHMARKS=OFF >/dev/null || {
        echo "error: the Linux half of the Wine tests could not be configured; install the Linux build's packages with: bash scripts/install-deps.sh" >&2
        exit 1
    }
fi
cmake --build "$host_build" -j "$tsl_windows_jobs" --target tsl_wine_e2e_tests

TSL_WINE_HOST_TESTS="$PWD/$host_build/tests/wine/tsl_wine_e2e_tests" \
    bash scripts/build-windows.sh --target Tessarel tsl_wine_standin \
    tsl_platform_tests tsl_model_tests tsl_comm_tests tsl_websocket_tests tsl_products_tests tsl_app_tests

tsl_run_under_wine ctest --test-dir "$tsl_windows_build" --output-on-failure -j 2 "$@"
