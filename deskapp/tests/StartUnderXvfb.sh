#!/bin/sh
# Starts DeskApp once on a real (virtual) X display through the sdl backend, on a fresh profile,
# and checks that it came up there and wrote its main window: StartUnderXvfb.sh <DeskApp> <png>
set -eu
program=$1
picture=$2
home=$(mktemp -d)
# The first start sets the alarms up and the Date Book starts the alarm application, which stays
# (alarms always available): the one of this profile is ended with it.
# It writes its settings into the profile as it ends, so the profile goes only once it has gone.
alarm_applications_of_profile() {
  for pid in $(pgrep AlertApp || true); do
    if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "SKARN_HOME=$home"; then echo "$pid"; fi
  done
}
end_alarm_application() {
  pids=$(alarm_applications_of_profile)
  [ -n "$pids" ] || return 0
  kill $pids 2>/dev/null || true
  for _ in $(seq 50); do
    alive=""
    for pid in $pids; do
      state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)
      if [ -n "$state" ] && [ "$state" != Z ]; then alive=1; fi
    done
    [ -n "$alive" ] || return 0
    sleep 0.1
  done
  kill -9 $pids 2>/dev/null || true
  sleep 0.2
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
