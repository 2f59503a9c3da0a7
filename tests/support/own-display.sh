#!/bin/sh
# Runs a command on a virtual X display of its own, so that test suites with windows run side
# by side without seeing each other's windows, focus or pointer. Xvfb picks a free display
# number itself and names it once it accepts connections.
#   own-display.sh <command> [arguments...]
set -u

numberFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$numberFile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null' INT TERM

# The number arrives with a newline once the server is ready (at most ten seconds here).
tries=0
until grep -q '^[0-9][0-9]*$' "$numberFile" 2>/dev/null; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 200 ]; then
        echo "own-display.sh: Xvfb did not start" >&2
        kill "$server" 2>/dev/null
        rm -f "$numberFile"
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done
DISPLAY=":$(cat "$numberFile")"
export DISPLAY
rm -f "$numberFile"

"$@"
status=$?

kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
