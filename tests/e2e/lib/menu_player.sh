# Plays the real game with the mouse and keyboard through xdotool, as a
# player would, on an X display of its own (so no other test's window can
# take the clicks). Sourced by the end-to-end scripts; they call
# open_session and start_game first.
#
# The menu screens are told apart by which of the five button rows show a
# button: the centre of every button's icon is drawn opaque in the same
# orange whatever lies behind it, also while the icon spins.

e2e_fail() { echo "FAIL: $*"; [ -n "${game_out:-}" ] && [ -s "$game_out" ] && sed 's/^/  game: /' "$game_out"; exit 1; }

# A free display number, an 800 x 600 Xvfb on it, killed when the script ends.
start_display() {
  local n
  for n in $(seq 150 250); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then break; fi
  done
  # -noreset: the server would otherwise reset when the game exits, its last
  # client, and refuse the next start of the game for a moment.
  Xvfb ":$n" -screen 0 800x600x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  [ -e "/tmp/.X11-unix/X$n" ] || e2e_fail "Xvfb did not start on :$n"
  export DISPLAY=":$n"
}

# The game's working directory: base/ links to the build's data set, without
# settings or career files; a stand-in URL opener records the page opened at exit.
prepare_game_folder() {   # build work
  mkdir -p "$2/game" "$2/bin"
  cp -rs "$1/base" "$2/game/base"
  rm -f "$2/game/base/menu.inf" "$2/game/base/career.inf"
  printf '#!/bin/sh\necho "$@" >> "%s/opened"\n' "$2" > "$2/bin/xdg-open"
  chmod +x "$2/bin/xdg-open"
  shot="$2/screen.rgb"
  game_out="$2/out"
}

# Checks the build and the tools, makes the work folder $work (removed at
# exit, with the game and the display stopped and any extra clean-up given
# run first), starts the display and lays out the game's folder.
open_session() {   # build [extra clean-up command]
  [ -x "$1/quellon" ] || e2e_fail "no executable in $1"
  [ -d "$1/base" ] || e2e_fail "no data set in $1/base"
  local tool
  for tool in Xvfb xdotool import; do command -v "$tool" >/dev/null || e2e_fail "needs $tool"; done
  work="$(mktemp -d)"
  trap "${2:+$2; }cleanup_session; rm -rf '$work'" EXIT
  start_display
  prepare_game_folder "$1" "$work"
}

start_game() {   # build work
  (cd "$2/game" && PATH="$2/bin:$PATH" ALSOFT_DRIVERS=null exec "$1/quellon") > "$game_out" 2>&1 &
  game_pid=$!
}

cleanup_session() {
  [ -n "${game_pid:-}" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  return 0
}

# The screen's red, green and blue at (x, y), from the top left.
screen_pixel() {
  od -An -tu1 -j $(( ($2 * 800 + $1) * 3 )) -N3 "$shot"
}

take_screenshot() { import -window root -depth 8 "rgb:$shot" 2>/dev/null; }

# The rows (1 to 5) that show a button on the screen now, e.g. "2345".
button_rows() {
  take_screenshot || return 0
  local row y r g b rows=""
  for row in 1 2 3 4 5; do
    y=$(( 145 + 50 * row ))
    read -r r g b <<< "$(screen_pixel 613 "$y")"
    if [ "${r:-0}" -gt 225 ] && [ "$g" -gt 105 ] && [ "$g" -lt 175 ] && [ "$b" -lt 80 ]; then rows="$rows$row"; fi
  done
  echo "$rows"
}

# Waits until the screen shows buttons in exactly these rows ("" for none).
wait_for_rows() {   # rows seconds what
  local deadline=$(( $(date +%s) + $2 )) now=""
  while [ "$(date +%s)" -lt "$deadline" ]; do
    kill -0 "$game_pid" 2>/dev/null || e2e_fail "the game ended while waiting for $3"
    now="$(button_rows)"
    [ "$now" = "$1" ] && return 0
    sleep 0.25
  done
  e2e_fail "no $3 (button rows '$1') within $2 s; the screen shows rows '$now'"
}

# The mouse to a point, then time for frames to read the cursor there. The
# second small move reaches the game after a frame has read the first, so the
# highlight follows.
point_at() {   # x y
  xdotool mousemove "$1" "$2"
  sleep 0.4
  xdotool mousemove "$1" $(( $2 + 1 ))
  sleep 0.6
}

# A few points on the ring of row 1 to 5's icon: they change while it spins.
icon_ring() {   # row
  local cy=$(( 145 + 50 * $1 )) dx dy out=""
  take_screenshot || return 0
  for dx in -20 -14 0 14 20; do
    for dy in -14 14; do out="$out$(screen_pixel $(( 613 + dx )) $(( cy + dy )))"; done
  done
  echo "$out"
}

# The mouse onto a button until the game shows it highlighted (its icon
# spins): from then on a click acts on it, however slowly the frames come.
point_at_row() {   # row
  local y=$(( 142 + 50 * $1 )) attempt before
  for attempt in $(seq 60); do
    xdotool mousemove 700 $(( y + attempt % 2 ))
    sleep 0.2
    before="$(icon_ring "$1")"
    sleep 0.15
    [ "$(icon_ring "$1")" != "$before" ] && return 0
  done
  e2e_fail "the button in row $1 never lit under the mouse"
}

xdotool_click() {
  xdotool click 1
  # Well apart from the next click, so the system never counts a double click.
  sleep 0.7
}

click_at() { point_at "$1" "$2"; xdotool_click; }   # x y
click_row() { point_at_row "$1"; xdotool_click; }   # row

# The game ends by itself; its exit code.
wait_for_exit() {   # seconds
  local i
  for i in $(seq $(( $1 * 10 ))); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && e2e_fail "the game did not end"
  wait "$game_pid"
  exit_code=$?
  game_pid=""
}

# A file's bytes as hex, and little-endian 32-bit values written the same way.
file_hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
int_hex() { local v; for v in "$@"; do printf '%02x%02x%02x%02x' $(( v & 255 )) $(( (v >> 8) & 255 )) $(( (v >> 16) & 255 )) $(( (v >> 24) & 255 )); done; }
repeat_hex() { local i; for i in $(seq "$2"); do int_hex "$1"; done; }

# The career file of a career that has just started, with the given money and
# car 0's first package as given.
new_career_hex() {   # money package0
  echo "$(int_hex 1)$(repeat_hex 0 17)$(int_hex "$2")$(repeat_hex 0 53)$(repeat_hex 0 48)$(int_hex 1 0 "$1")"
}
