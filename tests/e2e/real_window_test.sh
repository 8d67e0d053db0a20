#!/usr/bin/env bash
# The editor in a real window: fontblock under Xvfb, driven with real key presses and a
# real mouse click and drag through xdotool. Checks the files it writes against
# fontblock-tool's and the script host's, and the lines naming them on standard error;
# a screenshot of the window against the script host's snap of the same screen, and
# where Ctrl+F5 saves; a fast stroke's cells; the break from the window and from the
# terminal, and exit statuses.
#
# Usage: real_window_test.sh FONTBLOCK FONTBLOCK_TOOL WINDOW_COMPARE
set -euo pipefail

fontblock=$1
tool=$2
compare=$3

fail() {
  echo "real_window_test: FAIL: $*" >&2
  exit 1
}

for cmd in Xvfb xdotool xwd xwininfo convert; do
  command -v "$cmd" >/dev/null ||
    fail "$cmd is missing (scripts/setup.sh --test installs xvfb, xdotool, x11-apps and imagemagick)"
done

. "$(dirname "$0")/xvfb.sh"
# Screenshots go beside the target unless the caller's environment names a folder.
unset XDG_PICTURES_DIR

# eventually SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds.
eventually() {
  local tenths=$(($1 * 10))
  shift
  for _ in $(seq "$tenths"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# --- Fixtures: the sample target, and what the tool and the script host make of it.
# Each tool runs beside its copy: output names derive from the target's name as given.
"$tool" sample "$work/SAMPLE.DAT" >/dev/null
for d in win tool play edit; do
  mkdir "$work/$d"
  cp "$work/SAMPLE.DAT" "$work/$d/"
done
(cd "$work/tool" && "$tool" rebuild SAMPLE.DAT && "$tool" dump SAMPLE.DAT) >/dev/null ||
  fail "fontblock-tool rebuild / dump of the sample"
printf 'snap menu.png\nkey Esc\nexpect-exit 0\n' >"$work/play/menu.txt"
(cd "$work/play" && "$tool" play SAMPLE.DAT menu.txt) || fail "fontblock-tool play of the menu script"
# The window session below as a script: the dump, the rebuild (which assigns every
# glyph's bitmap row, kept in the next dump), then a left click on the glyph editor's
# top left cell, picture pixel (24, 84), and the dump again. The same without the click
# shows that the click changes the dump.
session() {  # session CLICK_LINES
  printf 'key Shift+F2\nkey F2\nkey >\n%bkey Esc\nkey Shift+F2\nkey Esc\nexpect-exit 0\n' "$1"
}
mkdir "$work/noclick"
cp "$work/SAMPLE.DAT" "$work/noclick/"
session 'mouse 48 84 left\nmouse 48 84\n' >"$work/edit/edit.txt"
session '' >"$work/noclick/edit.txt"
for d in edit noclick; do
  (cd "$work/$d" && "$tool" play SAMPLE.DAT edit.txt) || fail "fontblock-tool play of the $d script"
done
if cmp -s "$work/edit/SAMPLE.ppm" "$work/noclick/SAMPLE.ppm"; then
  fail "the click changes nothing in the sample's first glyph; pick a cell it changes"
fi

# --- The window.
# start LOG [FOLDER [TARGET]]: fontblock on TARGET (default SAMPLE.DAT) from FOLDER
# (default win); sets app_pid and wid.
start() {
  (cd "$work/${2:-win}" && exec "$fontblock" "${3:-SAMPLE.DAT}") >"$work/$1.out" 2>"$work/$1.err" &
  app_pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^fontblock - SAMPLE\.DAT$' | head -1) ||
    true
  [ -n "$wid" ] || fail "no window appeared: $(cat "$work/$1.err")"
  xdotool windowfocus --sync "$wid"
}

ended() {  # ended PID: the process is gone or a zombie waiting to be reaped
  [ ! -e "/proc/$1/stat" ] || [ "$(sed 's/^.*) //' "/proc/$1/stat" | cut -c1)" = Z ]
}

finish() {  # finish STATUS: waits up to 10 s for fontblock to end with STATUS
  local status=0
  eventually 10 ended "$app_pid" || fail "fontblock is still running"
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" = "$1" ] || fail "fontblock ended with status $status, expected $1"
}

shows() {  # shows PICTURE.png: the window shows the picture, scaled up sharply
  xwd -silent -id "$wid" | convert xwd:- "png:$work/window.png" && "$compare" "$work/window.png" "$1"
}

size() {  # the window's inner size, WIDTHxHEIGHT
  xwininfo -id "$wid" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'
}

is_size() { [ "$(size)" = "$1" ]; }

left_menu() {  # the window shows a picture other than the menu
  xwd -silent -id "$wid" | convert xwd:- "png:$work/window.png" &&
    ! "$compare" "$work/window.png" "$work/play/menu.png"
}

full_path() {  # full_path FILE: FILE's path from the root, its folder's links resolved
  echo "$(cd "$(dirname "$1")" && pwd -P)/$(basename "$1")"
}

reported() {  # reported LOG FILE: LOG's standard error names FILE in full with its size
  grep -qxF "fontblock: wrote $(full_path "$2") ($(stat -c %s "$2") bytes)" "$work/$1.err"
}

expect_shows() {  # expect_shows PICTURE.png WHAT
  if ! eventually 10 shows "$1"; then
    shows "$1" || true
    fail "the window does not show $2"
  fi
}

start main
[ "$(size)" = 960x600 ] || fail "window is $(size), expected 960x600 (320 x 200 at scale 3)"
expect_shows "$work/play/menu.png" "the script host's picture of the menu"

# Window hotkeys: Ctrl+F5 saves the unscaled picture, Ctrl+F11 turns 4:3 on and off.
xdotool key ctrl+F5
eventually 10 "$compare" "$work/win/fontblock-000.png" "$work/play/menu.png" ||
  fail "Ctrl+F5 did not save the picture as fontblock-000.png"
eventually 10 reported main "$work/win/fontblock-000.png" ||
  fail "Ctrl+F5 did not name the screenshot in full on standard error: $(cat "$work/main.err")"
xdotool key ctrl+F11
eventually 10 is_size 960x720 || fail "Ctrl+F11 made the window $(size), expected 960x720"
xdotool key ctrl+F11
eventually 10 is_size 960x600 || fail "Ctrl+F11 again made the window $(size), expected 960x600"
expect_shows "$work/play/menu.png" "the menu again after the aspect toggles"

# Alt+Enter on a display without a window manager (Xvfb's here has none): the window
# covers the display, the whole picture letterboxed at scale 4 (1280 x 800 from row 112),
# and a second Alt+Enter gives the window its size back.
letterboxed() {
  xwd -silent -id "$wid" | convert xwd:- -crop 1280x800+0+112 +repage "png:$work/window.png" &&
    "$compare" "$work/window.png" "$work/play/menu.png"
}
xdotool key alt+Return
eventually 10 is_size 1280x1024 || fail "Alt+Enter made the window $(size), expected the display's 1280x1024"
eventually 10 letterboxed || fail "fullscreen does not show the whole menu at scale 4"
xdotool key alt+Return
eventually 10 is_size 960x600 || fail "Alt+Enter again made the window $(size), expected 960x600"
expect_shows "$work/play/menu.png" "the menu again after fullscreen"

xdotool key shift+F2
eventually 10 cmp -s "$work/win/SAMPLE.ppm" "$work/tool/SAMPLE.ppm" ||
  fail "Shift+F2 did not write the dump file fontblock-tool dump writes"
eventually 10 reported main "$work/win/SAMPLE.ppm" ||
  fail "Shift+F2 did not name the dump file in full on standard error: $(cat "$work/main.err")"
xdotool key F2
eventually 10 cmp -s "$work/win/SAMPLE.new" "$work/tool/SAMPLE.new" ||
  fail "F2 did not write the rebuilt file fontblock-tool rebuild writes"
eventually 10 reported main "$work/win/SAMPLE.new" ||
  fail "F2 did not name the rebuilt file in full on standard error: $(cat "$work/main.err")"

# '>' is typed text; the editor is on screen once the picture is no longer the menu.
xdotool key greater
eventually 10 left_menu || fail "'>' did not open the glyph editor"
xdotool mousemove --window "$wid" 73 253 click 1
xdotool key Escape shift+F2
eventually 10 cmp -s "$work/win/SAMPLE.ppm" "$work/edit/SAMPLE.ppm" ||
  fail "after the click in the editor, Shift+F2 did not write what the script host's click gives"
xdotool key Escape
finish 0
cmp -s "$work/win/SAMPLE.DAT" "$work/SAMPLE.DAT" || fail "the target file was changed"
[ "$(grep -c '^fontblock: wrote ' "$work/main.err")" = 4 ] ||
  fail "expected four files named on standard error: $(cat "$work/main.err")"

# --- Ctrl+F5 saves beside the target, not in the current folder; with $XDG_PICTURES_DIR
# set, there; never through a link left at a screenshot's name.
mkdir "$work/elsewhere" "$work/pictures"
start beside elsewhere ../win/SAMPLE.DAT
expect_shows "$work/play/menu.png" "the menu of a target in another folder"
xdotool key ctrl+F5
eventually 10 "$compare" "$work/win/fontblock-001.png" "$work/play/menu.png" ||
  fail "Ctrl+F5 did not save beside the target as the next free name, fontblock-001.png"
eventually 10 reported beside "$work/win/fontblock-001.png" ||
  fail "Ctrl+F5 did not name the screenshot beside the target: $(cat "$work/beside.err")"
xdotool key Escape
finish 0
[ -z "$(ls -A "$work/elsewhere")" ] ||
  fail "Ctrl+F5 wrote into the current folder: $(ls -A "$work/elsewhere")"

echo keep >"$work/victim"
ln -s ../victim "$work/pictures/fontblock-000.png"
export XDG_PICTURES_DIR=$work/pictures
start pictures
unset XDG_PICTURES_DIR
expect_shows "$work/play/menu.png" "the menu before Ctrl+F5 into the pictures folder"
xdotool key ctrl+F5
eventually 10 "$compare" "$work/pictures/fontblock-001.png" "$work/play/menu.png" ||
  fail "Ctrl+F5 did not save into \$XDG_PICTURES_DIR past the link at fontblock-000.png"
eventually 10 reported pictures "$work/pictures/fontblock-001.png" ||
  fail "Ctrl+F5 did not name the screenshot in the pictures folder: $(cat "$work/pictures.err")"
xdotool key Escape
finish 0
[ "$(cat "$work/victim")" = keep ] ||
  fail "Ctrl+F5 wrote through the link left at fontblock-000.png"
[ ! -e "$work/win/fontblock-002.png" ] ||
  fail "Ctrl+F5 saved beside the target with \$XDG_PICTURES_DIR set"

# --- A fast stroke in the glyph editor paints every cell it crosses. The first glyph is
# widened to 15 columns; the stroke presses in its top left cell, jumps down the
# diagonal to cell (12, 12) and back along that row to cell (0, 12), then lets go. The
# script host paints the same cells one by one; with only the ends of each jump the
# dump would differ.
stroke_script() {  # stroke_script CELLS: widen, snap, paint CELLS ("x y" lines), save
  printf 'key >\n'
  for _ in $(seq 11); do printf 'key Right\n'; done
  printf 'snap wide.png\n'
  while read -r c r; do printf 'mouse %d %d left\n' $((48 + 16 * c)) $((84 + 8 * r)); done <<<"$1"
  printf 'mouse 48 180\nkey Esc\nkey Shift+F2\nkey Esc\nexpect-exit 0\n'
}
cells=$(
  for k in $(seq 0 12); do echo "$k $k"; done
  for k in $(seq 11 -1 0); do echo "$k 12"; done
)
for d in stroke ends strokewin strokeshots; do mkdir "$work/$d"; done
for d in stroke ends strokewin; do cp "$work/SAMPLE.DAT" "$work/$d/"; done
stroke_script "$cells" >"$work/stroke/stroke.txt"
stroke_script "$(printf '0 0\n12 12\n0 12')" >"$work/ends/stroke.txt"
for d in stroke ends; do
  (cd "$work/$d" && "$tool" play SAMPLE.DAT stroke.txt) ||
    fail "fontblock-tool play of the $d stroke"
done
if cmp -s "$work/stroke/SAMPLE.ppm" "$work/ends/SAMPLE.ppm"; then
  fail "the stroke's ends alone paint what the whole stroke paints; pick another stroke"
fi

shot_shows() {  # shot_shows LOG PICTURE.png: a new Ctrl+F5 screenshot shows PICTURE
  local before shot
  before=$(grep -c '^fontblock: wrote ' "$work/$1.err" || true)
  xdotool key ctrl+F5
  eventually 5 test "$(grep -c '^fontblock: wrote ' "$work/$1.err")" -gt "$before" || return 1
  shot=$(grep '^fontblock: wrote ' "$work/$1.err" | tail -1 |
    sed 's/^fontblock: wrote \(.*\) ([0-9]* bytes)$/\1/')
  "$compare" "$shot" "$2"
}

export XDG_PICTURES_DIR=$work/strokeshots
start strokewin strokewin
unset XDG_PICTURES_DIR
expect_shows "$work/play/menu.png" "the menu before the stroke"
xdotool key greater
eventually 10 left_menu || fail "'>' did not open the glyph editor"
for _ in $(seq 11); do xdotool key Right; done
# The screenshot leaves the mouse cursor out: the widened glyph is on screen.
eventually 10 shot_shows strokewin "$work/stroke/wide.png" ||
  fail "Right did not widen the glyph to 15"
xdotool mousemove --window "$wid" 73 253 mousedown 1 \
  mousemove --window "$wid" 361 541 mousemove --window "$wid" 73 541 mouseup 1
xdotool key Escape shift+F2
if ! eventually 10 cmp -s "$work/strokewin/SAMPLE.ppm" "$work/stroke/SAMPLE.ppm"; then
  cmp -s "$work/strokewin/SAMPLE.ppm" "$work/ends/SAMPLE.ppm" &&
    fail "the fast stroke painted only the cells at the ends of its jumps"
  fail "after the fast stroke, Shift+F2 did not write what painting its cells one by one gives"
fi
xdotool key Escape
finish 0

# --- Ctrl+C in the window, then SIGINT from the terminal: both break, status 255.
start ctrl_c
expect_shows "$work/play/menu.png" "the menu before Ctrl+C"
xdotool key ctrl+c
finish 255
grep -q '\^C' "$work/ctrl_c.err" || fail "Ctrl+C did not echo ^C on standard error"

start sigint
expect_shows "$work/play/menu.png" "the menu before SIGINT"
kill -INT "$app_pid"
finish 255

# --- SIGTERM while the glyph editor polls (no key read to act on a break): ends with 255.
start sigterm
expect_shows "$work/play/menu.png" "the menu before SIGTERM"
xdotool key greater
eventually 10 left_menu || fail "'>' did not open the glyph editor"
kill -TERM "$app_pid"
finish 255

echo "real_window_test: all checks passed"
