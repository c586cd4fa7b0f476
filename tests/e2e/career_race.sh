#!/usr/bin/env bash
# A career race played as a player would: Career, New game, Select race,
# Start; Up held until the HUD's speed changes once the countdown lets the
# car go; Escape, Exit back to the garage; Back, Quit, Yes. The game exits
# with 0 and the career is the new one, untouched by the race left early.
# It needs the race's countdown and HUD and frames fast enough for the race
# step, so it runs only with QUELLON_E2E_RACE=1.
set -uo pipefail
build="$1"
if [ "${QUELLON_E2E_RACE:-}" != "1" ]; then
  echo "SKIPPED: the career race test runs only with QUELLON_E2E_RACE=1"
  exit 0
fi
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib/menu_player.sh"
open_session "$build" "xdotool keyup Up 2>/dev/null"

# Which pixels of the HUD's speed ("%2i" in the large font at (727, 37) of
# the 800 x 600 overlay, y upwards) are white text, as one string of 0 and 1.
speed_text() {
  take_screenshot || return 0
  local top=$(( 600 - 66 )) rows=32
  od -An -v -tu1 -w3 -j $(( top * 800 * 3 )) -N $(( rows * 800 * 3 )) "$shot" |
    awk '{ x = (NR - 1) % 800; if (x >= 724 && x < 772) printf "%d", ($1 > 200 && $2 > 200 && $3 > 200) }'
}

start_game "$build" "$work"
wait_for_rows 2345 120 "main menu after the loading screens"
click_row 2; wait_for_rows 234 20 "career menu"
click_row 2; wait_for_rows 12345 20 "garage after New game"
click_row 4; wait_for_rows 1345 20 "race map after Select race"
click_row 4; wait_for_rows "" 60 "race after Start"

# The countdown holds the car whatever the keys say; Up held from the start
# moves it as soon as the countdown is over.
sleep 1
standing="$(speed_text)"
[[ "$standing" == *1* ]] || e2e_fail "the HUD shows no speed"
xdotool keydown Up
moved=""
for _ in $(seq 120); do
  sleep 0.5
  now="$(speed_text)"
  [[ "$now" == *1* && "$now" != "$standing" ]] && { moved=1; break; }
done
sleep 2
xdotool keyup Up
[ -n "$moved" ] || e2e_fail "the HUD's speed never changed with Up held"

# Held as a player holds it: the game reads its keys once a frame, and a
# press and release that both arrive within one frame are not seen.
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
wait_for_rows 234 20 "pause screen after Escape"
click_row 4; wait_for_rows 12345 60 "garage after Exit"
click_row 5; wait_for_rows 2345 20 "main menu"
click_row 5; wait_for_rows 24 20 "quit confirmation"
click_row 2
wait_for_exit 20
[ "$exit_code" -eq 0 ] || e2e_fail "exit code $exit_code after Quit, Yes"
career="$(file_hex "$work/game/base/career.inf")"
[ "$career" = "$(new_career_hex 250 0)" ] || e2e_fail "career bytes: $career"
[ "$(stat -c %s "$work/game/base/menu.inf")" -eq 24 ] || e2e_fail "settings file is not 24 bytes"
echo "1 passed, 0 failed"
