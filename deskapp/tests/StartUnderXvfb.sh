#!/bin/sh
# Starts DeskApp once on a real (virtual) X display through the sdl backend, on a fresh profile,
# and checks that it came up there and wrote its main window: StartUnderXvfb.sh <DeskApp> <png>
set -eu
program=$1
picture=$2
home=$(mktemp -d)
# The first start sets the alarms up and the Date Book starts the alarm application, which stays
# (alarms always available): the one of this profile is ended with it.
end_alarm_application() {
  for pid in $(pgrep -x AlertApp || true); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "SKARN_HOME=$home"; then kill "$pid" || true; fi
  done
}
trap 'end_alarm_application; rm -rf "$home"' EXIT
rm -f "$picture"
mkdir -p "$(dirname "$picture")"
if ! SKARN_HOME="$home" SKARN_DISPLAY=sdl SDL_AUDIODRIVER=dummy USER=Ann SKARN_DESKAPP_SCREENSHOT="$picture" \
     "$program" >"$home/output" 2>&1; then
  cat "$home/output"
  exit 1
fi
cat "$home/output"
grep -q "started for Ann on the sdl display; screenshot of the main window: $picture" "$home/output"
test -s "$picture"
