#!/usr/bin/env bash
# The real executable under the test display: it starts, shows the title and
# loading screens and goes past them, shuts down on SIGTERM with exit code 0,
# writes both files and opens the statistics page once. Without a sound
# device it exits -1 and writes nothing.
set -uo pipefail
build="$1"
fail() { echo "FAIL: $*"; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "needs DISPLAY (scripts/test starts Xvfb)"
[ -x "$build/quellon" ] || fail "no executable in $build"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The game's working directory: a base/ of links into the build's data set,
# without any settings or career file left from an earlier run.
mkdir -p "$work/game" "$work/bin"
if [ -d "$build/base" ]; then cp -rs "$build/base" "$work/game/base"; else mkdir "$work/game/base"; fi
rm -f "$work/game/base/menu.inf" "$work/game/base/career.inf"

# A stand-in for the desktop's URL opener, first in PATH, that records its calls.
cat > "$work/bin/xdg-open" <<REC
#!/bin/sh
echo "\$@" >> "$work/opened"
REC
chmod +x "$work/bin/xdg-open"

run_game() {   # drivers seconds
  (cd "$work/game" && PATH="$work/bin:$PATH" ALSOFT_DRIVERS="$1" exec "$build/quellon") > "$work/out" 2>&1 &
  pid=$!
  sleep "$2"
}

# The loading phase draws the title image, then the loading image, over the
# whole window; the screen goes on from them once the loading frame is over.
# Screenshots and the two images are compared shrunk to 80 x 60.
for image in title:tex42 loading:tex41; do
  convert "$build/base/textures/${image#*:}.bmp" -resize '80x60!' "$work/${image%:*}.png" ||
    fail "no ${image%:*} image in the data set"
done
shot() { import -window root -resize '80x60!' "$work/shot.png" 2>/dev/null; }
looks_like() {   # reference: the last screenshot is that image (RMS difference under 8 %)
  local e
  e="$(compare -metric RMSE "$work/shot.png" "$work/$1.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')"
  [ -n "$e" ] && awk -v e="$e" 'BEGIN { exit !(e < 0.08) }'
}
wait_past_loading() {   # seconds: the title or loading screen seen, then twice in a row neither
  local seen=0 past=0 start=$SECONDS
  while [ $((SECONDS - start)) -lt "$1" ]; do
    kill -0 $pid 2>/dev/null || return 1
    if shot; then
      if looks_like title || looks_like loading; then seen=1; past=0
      elif [ $seen -eq 1 ]; then past=$((past + 1)); [ $past -ge 2 ] && return 0
      fi
    fi
    sleep 0.2
  done
  return 1
}

# 1. Normal start and shutdown.
run_game null 0
wait_past_loading 90 || { cat "$work/out"; fail "the game did not get through the loading phase"; }
kill -TERM $pid
# Deadlines are generous and cost nothing when the game is quick: the machine may be loaded.
for _ in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && { kill -9 $pid; fail "the game ignored SIGTERM"; }
wait $pid; rc=$?
[ $rc -eq 0 ] || { cat "$work/out"; fail "exit code $rc after SIGTERM, expected 0"; }

# 800 x 600, 32 colour bits, 24 depth bits, sound on, music on, sensitivity 1.
expect_settings="01000000""20000000""18000000""01000000""01000000""01000000"
got="$(od -An -v -tx1 "$work/game/base/menu.inf" | tr -d ' \n')"
[ "$got" = "$expect_settings" ] || fail "settings bytes: $got"

[ "$(stat -c %s "$work/game/base/career.inf")" -eq 492 ] || fail "career file is not 492 bytes"
career="$(od -An -v -tx1 "$work/game/base/career.inf" | tr -d ' \n')"
# car 0 owned, every other value 0 up to races unlocked 1, score 0, money 250.
expect_career="01000000$(printf '00000000%.0s' $(seq 119))0100000000000000fa000000"
[ "$career" = "$expect_career" ] || fail "career bytes: $career"

# The opener runs detached from the game, so its record may land just after the game has gone.
for _ in $(seq 300); do [ -s "$work/opened" ] && break; sleep 0.1; done
[ -f "$work/opened" ] || fail "the statistics page was not opened"
[ "$(wc -l < "$work/opened")" -eq 1 ] || fail "the statistics page was opened more than once"
grep -q "^file://$work/game/base/quellon.html\$" "$work/opened" || fail "opened: $(cat "$work/opened")"

# 2. No usable sound device: exit code -1, nothing written, nothing opened.
rm -f "$work/game/base/menu.inf" "$work/game/base/career.inf" "$work/opened"
run_game no-such-backend 1
for _ in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && { kill -9 $pid; fail "the game started without a sound device"; }
wait $pid; rc=$?
[ $rc -eq 255 ] || fail "exit code $rc without a sound device, expected 255 (-1)"
[ ! -e "$work/game/base/menu.inf" ] || fail "settings written without a sound device"
[ ! -e "$work/game/base/career.inf" ] || fail "career written without a sound device"
[ ! -e "$work/opened" ] || fail "page opened without a sound device"
grep -q "sound device" "$work/out" || fail "no word on stderr about the sound device"
echo "1 passed, 0 failed"
