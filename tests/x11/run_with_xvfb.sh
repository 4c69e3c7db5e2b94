#!/bin/sh
# Runs a test program against a private Xvfb with the layouts us,ir.
# Usage: run_with_xvfb.sh PROGRAM [ARGS...]; exits with the program's status.
set -u

workdir=$(mktemp -d) || exit 1
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb picks a free display itself and writes its number once it accepts
# clients. -noreset: the layouts set below would go with the last client.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$workdir/display" \
    >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!

tries=0
while ! grep -q '^[0-9][0-9]*$' "$workdir/display" 2>/dev/null; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$workdir/xvfb.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ]; then
        echo "Xvfb did not answer" >&2
        exit 1
    fi
    sleep 0.1
done
DISPLAY=:$(cat "$workdir/display")
export DISPLAY
# Qt's runtime folder goes with this server too, so nothing is shared with
# another run.
XDG_RUNTIME_DIR=$workdir
export XDG_RUNTIME_DIR

setxkbmap -display "$DISPLAY" -layout us,ir || exit 1

"$@"
status=$?
exit "$status"
