#!/usr/bin/env bash
# The window as a player meets it, under Xvfb with real X input (xdotool), screenshots
# (ImageMagick) and a screen reader's view (AT-SPI over D-Bus, read with gdbus):
# 1. the focus mark of "Create backup" shows at start, before any key, and leaves with a click;
# 2. a thumbnail cut short on disk shows the placeholder;
# 3. a picture the game writes while the editor runs appears, also one put in place by a rename;
# 4. what each thumbnail holds ("Saved ...", "No savegame") and which is picked (checked), as a
#    screen reader is told;
# 5. the caption after a pick, a Save and Load backup, and when the game writes the savegame,
#    as a screen reader is told;
# 6. with qt6ct's dark "darker" scheme and Fusion, the contrast of the blue captions, measured
#    on a screenshot.
#
# Usage: player_e2e.sh BUILD_FOLDER SAMPLE_GAME_FOLDER
# Exits 77 (skipped) when a tool it needs is missing. Every wait is bounded.
# The layout's positions (client_height, objective, savebutton, loadbackup) come from
# editor_x.sh, which shellcheck reads only when told to follow sources (-x).
# shellcheck source-path=SCRIPTDIR disable=SC2154
set -euo pipefail
. "$(dirname "$0")/../support/editor_x.sh"
. "$(dirname "$0")/../support/atspi.sh"

build=$1
sample=$2
for tool in xvfb-run Xvfb xdotool import convert compare dbus-run-session gdbus; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done
qt6ct_plugin=$(find /usr/lib -path '*/qt6/plugins/platformthemes/libqt6ct.so' -print -quit 2>/dev/null)
darker=/usr/share/qt6ct/colors/darker.conf
if [ -z "$qt6ct_plugin" ] || [ ! -f "$darker" ]; then
  echo "SKIP: qt6ct is not installed" >&2
  exit 77
fi

if [ -z "${E2E_INSIDE_X:-}" ]; then
  # Again inside a fresh X server and a session bus of its own, on which the accessibility bus
  # starts when the editor asks for it.
  export E2E_INSIDE_X=1
  exec timeout 200 xvfb-run -a -s "-screen 0 1024x768x24 -noreset -nolisten tcp" \
    dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_KEEP:-}" ]; then cp "$work"/*.png "$work"/*.log "$E2E_KEEP"/ 2>/dev/null || true; fi
  exit 1
}

# The accessibility bus's socket goes below the runtime folder, not the user's home.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The editor speaks the system's language, or one chosen before: these checks read its English
# texts, whatever the machine's language and whatever its user chose.
export LC_ALL=C.UTF-8 XDG_CONFIG_HOME=$work/config
unset LANGUAGE

mkdir -p "$work/program"
cp "$build/vandralis-editor" "$work/program/vandralis-editor"
cp -r "$sample" "$work/game"
printf '%s\r\n' "$work/game" > "$work/program/Path.dat"
save=$work/game/Run/save
# Slot 4's picture, cut off halfway while the game was writing it.
head -c "$(($(stat -c %s "$save/Slot3.bmp") / 2))" "$save/Slot3.bmp" > "$save/Slot4.bmp"

# --- Screenshots -------------------------------------------------------------------------------

# Saves the screen to $work/$1.png.
shoot() { import -window root "$work/$1.png"; }
# Crops the client area's rectangle $2 x $3 + $4 + $5 out of screenshot $1 into $work/$6.png.
crop() { convert "$work/$1.png" -crop "$2x$3+$((cx + $4))+$((cy + $5))" +repage "$work/$6.png"; }
# How many pixels of two crops differ.
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
# Crops thumbnail $2 (0 to 20) out of screenshot $1 into $work/$3.png.
crop_thumbnail() { crop "$1" 64 64 "$(thumb_x "$2")" "$(thumb_y "$2")" "$3"; }

# --- 1. The focus mark at start, 2. a thumbnail cut short ---------------------------------------

# The accessibility bus and its registry run before the editor starts, as they do on a desktop
# with a screen reader.
wait_for find_a11y_bus || fail "no accessibility bus"
wait_for '[ -n "$(a11y_call org.a11y.atspi.Registry /org/a11y/atspi/accessible/root \
  org.a11y.atspi.Accessible.GetChildren)" ]' || fail "no accessibility registry"
"$work/program/vandralis-editor" 2> "$work/editor.log" &
pid=$!
win=$(wait_window '^Vandralis - Savegame editor 0\.1$') || fail "the window did not appear"
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
eval "$(xdotool getwindowgeometry --shell "$win")"   # X, Y, WIDTH, HEIGHT
cx=$X
cy=$((Y + HEIGHT - client_height))
sleep 1
shoot start
# "Create backup": pfsavegame (8,256) > (408,216), 97 x 17.
crop start 97 17 416 472 chkback-start
click "${objective[@]}"
shoot moved
crop moved 97 17 416 472 chkback-moved
[ "$(differing chkback-start chkback-moved)" -gt 20 ] ||
  fail "Create backup showed no focus mark at start"
echo "focus mark at start: ok"

crop_thumbnail start 3 slot4
crop_thumbnail start 8 slot9
[ "$(differing slot4 slot9)" = 0 ] || fail "slot 4, cut short, does not show the placeholder"
echo "a picture cut short shows the placeholder: ok"

# --- 3. Pictures the game writes while the editor runs -------------------------------------------

appears() {  # waits up to 2 s for thumbnail $1 to look like thumbnail $2
  for i in $(seq 10); do
    shoot "written$i"
    crop_thumbnail "written$i" "$1" "new$1"
    crop_thumbnail "written$i" "$2" "like$2"
    if [ "$(differing "new$1" "like$2")" = 0 ]; then return 0; fi
    sleep 0.2
  done
  return 1
}
cp "$save/Slot8.bmp" "$save/Slot6.bmp"
appears 5 7 || fail "a picture written during the run did not appear"
cp "$save/Slot2.bmp" "$work/Slot6.new"
mv "$work/Slot6.new" "$save/Slot6.bmp"
appears 5 1 || fail "a picture put in place by a rename did not appear"
echo "pictures the game writes appear: ok"

# --- 4. and 5. What a screen reader is told ------------------------------------------------------

wait_for 'a11y_find "^Slot 1$" > "$work/found"' || fail "no thumbnail named Slot 1"
read -r bus slot1 < "$work/found"
read -r _ slot5 < <(a11y_find '^Slot 5$') || fail "no thumbnail named Slot 5"
read -r _ group < <(a11y_find '^Savegame - ') || fail "no group named Savegame"
description=$(a11y_text "$bus" "$slot1" Description)
[[ $description == "Saved "* ]] || fail "slot 1 is described as \"$description\""
[ "$(a11y_text "$bus" "$slot5" Description)" = "No savegame" ] ||
  fail "slot 5, a picture alone, is described as \"$(a11y_text "$bus" "$slot5" Description)\""
! a11y_checked "$bus" "$slot1" || fail "slot 1 is checked before any pick"

thumbnail 0
name_becomes "$bus" "$group" "Savegame - 1" || fail "after the pick: $(a11y_text "$bus" "$group" Name)"
a11y_checked "$bus" "$slot1" || fail "the picked thumbnail is not checked"
before=$(date +%s)
click "${savebutton[@]}"
wait_for '[[ $(a11y_text "$bus" "$group" Name) == "Savegame - 1 (saved "* ]]' ||
  fail "after Save: $(a11y_text "$bus" "$group" Name)"
after=$(date +%s)
# "saved" and the moment of the Save, to the second.
named=$(a11y_text "$bus" "$group" Name)
found=
for second in $(seq "$before" "$after"); do
  [ "$named" = "Savegame - 1 (saved $(date -d "@$second" +%H:%M:%S))" ] && found=1
done
[ -n "$found" ] || fail "after Save: $named"
click "${loadbackup[@]}"
made=$(date -r "$save/Slot1.bak" +%H:%M:%S)
name_becomes "$bus" "$group" "Savegame - 1 (backup of $made; Save writes it)" ||
  fail "after Load backup: $(a11y_text "$bus" "$group" Name)"
printf '; saved again by the game\r\n' >> "$save/Slot1.n"
name_becomes "$bus" "$group" \
  "Savegame - 1 (backup of $made; Save writes it) (changed on disk; F5 reads it again)" ||
  fail "after the game saved: $(a11y_text "$bus" "$group" Name)"
thumbnail 4
name_becomes "$bus" "$group" "Savegame - 5 (no savegame)" ||
  fail "after picking a picture alone: $(a11y_text "$bus" "$group" Name)"
! a11y_checked "$bus" "$slot1" || fail "slot 1 is still checked after another pick"
echo "descriptions, the picked thumbnail and the captions, as a screen reader hears them: ok"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

# --- 6. A dark palette ---------------------------------------------------------------------------

mkdir -p "$work/config/qt6ct"
printf '[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n' "$darker" \
  > "$work/config/qt6ct/qt6ct.conf"
XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORMTHEME=qt6ct \
  "$work/program/vandralis-editor" 2>> "$work/editor.log" &
pid=$!
win=$(wait_window '^Vandralis - Savegame editor 0\.1$') || fail "the dark window did not appear"
eval "$(xdotool getwindowgeometry --shell "$win")"
cx=$X
cy=$((Y + HEIGHT - client_height))
sleep 1
shoot dark
# The contrast (WCAG) of each pixel of crop $1 to its top-left pixel, the face behind the
# caption; prints the face's contrast to pure blue and the strongest contrast of the crop.
contrasts() {
  convert "$work/$1.png" -depth 8 txt:- |
    sed -nE 's/^[0-9]+,[0-9]+: *\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/p' | awk '
    function lin(v) { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4 }
    function lum(r, g, b) { return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b) }
    function ratio(a, b) { return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05) }
    {
      l = lum($1, $2, $3)
      if (NR == 1) { face = l; blue = ratio(lum(0, 0, 255), face) }
      if (ratio(l, face) > best) best = ratio(l, face)
    }
    END { printf "%.2f %.2f\n", blue, best }'
}
# The captions "Savegames" (pfsaves' caption at (16,8)) and "Savegame - Nothing" ((16,256));
# their top-left pixel lies above the letters, on the face.
crop dark 58 13 16 8 dark-savegames
crop dark 100 13 16 256 dark-savegame
for caption in dark-savegames dark-savegame; do
  read -r blue measured < <(contrasts "$caption")
  echo "$caption: the designed blue would have $blue:1, the caption has $measured:1"
  awk -v b="$blue" 'BEGIN { exit !(b < 4.5) }' || fail "$caption: the palette is not dark"
  awk -v m="$measured" 'BEGIN { exit !(m >= 4.5) }' || fail "$caption reads at $measured:1"
done
echo "blue captions on a dark palette: ok"
