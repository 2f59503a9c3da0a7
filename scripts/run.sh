#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it from its portable tree.
#
# Tessarel runs only beside Sibelius. When a Sibelius window is open on the display, the
# program is started as it is. Otherwise (always on Linux, where Sibelius does not run)
# the host simulator's Sibelius stand-in opens first: a window titled like a Sibelius
# score window, a Sibelius Connect server and the host plug-in's side of the mailbox. It
# is a simulator, not Sibelius. It invokes the MIDI editor on a sample score, which starts
# Tessarel, and stays until its window is closed.
#
# Extra arguments go to the stand-in (see: tsl_hostsim_cli --stand-in --help), or to
# Tessarel when a real Sibelius window is open.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSL_BUILD_TESTS=OFF -DTSL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target Tessarel tsl_hostsim_cli

program="$build/Tessarel/bin/Tessarel"

if [ -z "${DISPLAY:-}" ]; then
    echo "No display (DISPLAY is not set): Tessarel and the Sibelius stand-in need one." >&2
    exit 1
fi

if xdotool search --onlyvisible --name 'Sibelius$' >/dev/null 2>&1; then
    exec "$program" "$@"
fi

exec "$build/tests/hostsim/tsl_hostsim_cli" --stand-in --program "$program" "$@"
