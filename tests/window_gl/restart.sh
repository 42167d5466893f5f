#!/bin/sh
# restart.sh BULWARK WORKDIR: runs the windowed game (offscreen) several times, closing it as the
# desktop would (SIGTERM, which SDL turns into a quit), and checks what each run read from and
# left in its window settings file.
set -eu
exe=$1
work=$2
rm -rf "$work"
mkdir -p "$work/config/bulwark"
export XDG_CONFIG_HOME="$work/config" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
settings="$work/config/bulwark/window.ini"

phase=""
fail() {
  echo "window restart test: $* ($phase)"
  echo "--- game log"; cat "$work/log"
  echo "--- settings"; cat "$settings" || true
  exit 1
}

# One run: start, wait until the window is open, close it, wait for the game to end.
play() {
  : > "$work/log"  # emptied here, not by the background job, so the wait below never sees the last run's log
  "$exe" --save-dir "$work/saves" --log-level info > "$work/log" 2>&1 &
  pid=$!
  tries=0
  until grep -q '^\[info\] window: ' "$work/log"; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
      kill $pid 2>/dev/null || true
      fail "the window never opened"
    fi
    sleep 0.1
  done
  kill -TERM $pid
  wait $pid || fail "the game ended with status $?"
}

expect_log() { grep -qF -- "$1" "$work/log" || fail "no log line '$1'"; }
expect_setting() { grep -qx -- "$1" "$settings" || fail "the settings lack '$1'"; }

# A window left at 800 x 500 at 40,30 opens there and is written back as it is.
phase="a window left at 800 x 500"
printf 'width=800\nheight=500\nx=40\ny=30\nfullscreen=false\n' > "$settings"
play
expect_log "window: 800 x 500 on"
for line in width=800 height=500 x=40 y=30 fullscreen=false; do expect_setting "$line"; done
grep -q '^# Bulwark' "$settings" || fail "the game did not write the settings"

# Left in full screen: opens full screen, and keeps the windowed size to come back to.
phase="left in full screen"
sed -i 's/fullscreen=false/fullscreen=true/' "$settings"
play
grep -q '^\[info\] window: 800 x 500 on' "$work/log" && fail "opened as a window, not full screen"
for line in width=800 height=500 x=40 y=30 fullscreen=true; do expect_setting "$line"; done

# A garbled file: ignored with a log line, the default window, and a good file written over it.
phase="a garbled file"
printf 'width=\001\002garbage\nheight=-5\n' > "$settings"
play
expect_log "window settings: ignoring $settings: bad width '??garbage' on line 1"
expect_log "window: 1120 x 720 on"
for line in width=1120 height=720 fullscreen=false; do expect_setting "$line"; done

rm -rf "$work"
