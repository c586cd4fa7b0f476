#!/usr/bin/env bash
# The real game played with the mouse under an X display of its own: past the
# loading screens to the main menu, a new career, a tuning package bought,
# the music switched off in the Options screen, and Quit, Yes; the game exits
# with 0 and both files hold what was done. Then a quick race starts from the
# main menu and the game ends on a close request, keeping the career.
set -uo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib/menu_player.sh"
open_session "$build"

# 1. Through the menus to a tuning package and back out through Quit.
start_game "$build" "$work"
wait_for_rows 2345 120 "main menu after the loading screens"
click_row 2; wait_for_rows 234 20 "career menu after Career"
click_row 2; wait_for_rows 12345 20 "garage after New game"
click_row 3; wait_for_rows 1235 20 "tuning screen after Tuning"
click_row 1                                  # buys the first package with the 250 a new career has
click_row 5; wait_for_rows 12345 20 "garage after the tuning screen's Back"
click_row 5; wait_for_rows 2345 20 "main menu after the garage's Back"
click_row 4; wait_for_rows 24 20 "Options screen"
click_at 290 395                             # the Music row
click_row 4; wait_for_rows 2345 20 "main menu after the Options screen's Back"
click_row 5; wait_for_rows 24 20 "quit confirmation"
click_row 2
wait_for_exit 20
[ "$exit_code" -eq 0 ] || e2e_fail "exit code $exit_code after Quit, Yes"

settings="$(file_hex "$work/game/base/menu.inf")"
# 800 x 600, 32 colour bits, 24 depth bits, sound on, music off, sensitivity 1.
[ "$settings" = "$(int_hex 1 32 24 1 0 1)" ] || e2e_fail "settings bytes: $settings"
career="$(file_hex "$work/game/base/career.inf")"
[ "$career" = "$(new_career_hex 0 1)" ] || e2e_fail "career bytes: $career"

# 2. A quick race from the main menu: the menus give way to the race; a close
# request ends the game with 0 and the career as it was.
start_game "$build" "$work"
wait_for_rows 2345 120 "main menu"
click_row 3
wait_for_rows "" 60 "race after Quick race"
sleep 2
kill -0 "$game_pid" 2>/dev/null || e2e_fail "the game ended in the quick race"
kill -TERM "$game_pid"
wait_for_exit 20
[ "$exit_code" -eq 0 ] || e2e_fail "exit code $exit_code after a close request in the race"
[ "$(file_hex "$work/game/base/career.inf")" = "$career" ] || e2e_fail "the quick race changed the career"
echo "1 passed, 0 failed"
