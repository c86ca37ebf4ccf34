#!/bin/sh
# Runs a test program on a fresh virtual X server: RunUnderXvfb.sh [--window-manager] <program> [args]
# With --window-manager, openbox manages the windows (the program waits for it to announce itself).
set -eu
wm=""
if [ "${1:-}" = "--window-manager" ]; then
  wm=1
  shift
fi
if [ -z "${DISPLAY:-}" ] || [ -z "${SKARN_UNDER_XVFB:-}" ]; then
  SKARN_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" ${wm:+--window-manager} "$@"
fi
if [ -n "$wm" ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  trap 'kill "$manager" 2>/dev/null || true' EXIT
  export SKARN_EXPECT_WINDOW_MANAGER=1
fi
"$@"
