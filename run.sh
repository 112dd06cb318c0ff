#!/usr/bin/env bash
# Installs what is missing, builds, prepares the program folder and the course data,
# and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh

program=build/bin/Zorvani
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    # No desktop: show the program on a virtual screen so it still runs.
    export DISPLAY=:77
    if ! xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
        Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
        for _ in $(seq 50); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
    fi
    echo "==> No display found: the program runs on the virtual display $DISPLAY"
fi
echo "==> Starting $program"
exec "$program" "$@"
