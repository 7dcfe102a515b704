#!/usr/bin/env bash
# The window tells the truth about the picked savegame, and a player works it by keyboard: the
# built editor under Xvfb with the openbox window manager, driven with real X input (xdotool),
# read as a screen reader reads it (AT-SPI over D-Bus, with gdbus):
# 1. what a screen reader meets: the thumbnails from Slot 1 to the quick-save and the groups
#    Main, Char, Island in reading order, the captions as labels of their fields, the Backpack
#    list by its name after a pick;
# 2. only the picked savegame's values: after a slot with an island, a slot without one shows
#    the island's fields empty and unavailable, and a picture without a savegame offers no
#    field; typing into them changes nothing;
# 3. "abc" in Energy: Save asks first, and Cancel (Enter) writes nothing; "120.5" in Position X
#    and Ctrl+S write 120.500000;
# 4. Ctrl+Z after the focus left the field undoes the edit, and the title's mark goes with it;
# 5. the game writes the savegame: the caption says so, and F5 reads it again;
# 6. Load backup turns on when a .bak appears;
# 7. Alt+F and the restore points: a restore is confirmed first, Cancel (Enter) restores
#    nothing, and after one the caption says where from;
# 8. F10 opens the File menu, whose Close ends the editor.
#
# Usage: editing_e2e.sh BUILD_FOLDER SAMPLE_GAME_FOLDER
# Exits 77 (skipped) when a tool it needs is missing. Every wait is bounded.
set -euo pipefail
# shellcheck source=tests/support/editor_x.sh
. "$(dirname "$0")/../support/editor_x.sh"
# shellcheck source=tests/support/atspi.sh
. "$(dirname "$0")/../support/atspi.sh"

build=$1
sample=$2
for tool in xvfb-run Xvfb xdotool openbox dbus-run-session gdbus; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done

if [ -z "${E2E_INSIDE_X:-}" ]; then
  # A fresh X server and a session bus of its own, on which the accessibility bus starts.
  export E2E_INSIDE_X=1
  exec timeout 220 xvfb-run -a -s "-screen 0 1024x768x24 -noreset -nolisten tcp" \
    dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
pid=
wm=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_KEEP:-}" ]; then
    import -window root "$E2E_KEEP/editing-failed.png" 2>/dev/null || true
    cp "$work"/*.log "$work"/*.txt "$E2E_KEEP"/ 2>/dev/null || true
  fi
  exit 1
}

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The restore points the saves keep go to the test's own data folder.
export XDG_DATA_HOME=$work/data
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The editor speaks the system's language, or one chosen before: these checks read its English
# texts, whatever the machine's language and whatever its user chose.
export LC_ALL=C.UTF-8 XDG_CONFIG_HOME=$work/config
unset LANGUAGE

# A window manager, as on a desktop: it gives the focus to the window activated and to the
# message boxes that come up, and lets menus take the keyboard.
openbox --sm-disable > "$work/openbox.log" 2>&1 &
wm=$!
wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
  fail "openbox did not start"

mkdir -p "$work/program"
cp "$build/vandralis-editor" "$work/program/vandralis-editor"
cp -r "$sample" "$work/game"
printf '%s\r\n' "$work/game" > "$work/program/Path.dat"
save=$work/game/Run/save
# Slot 9: slot 3's savegame without its island, as the game writes one before the island is
# found.
head -n 18 "$save/Slot3.n" > "$save/Slot9.n"
grep -q first_island "$save/Slot9.n" && fail "the fixture still has its island"
touch -d '1 hour ago' "$save/Slot9.n"
for f in Slot3.n Slot7.n; do cp "$save/$f" "$work/$f.original"; done

wait_for find_a11y_bus || fail "no accessibility bus"
wait_for '[ -n "$(a11y_call org.a11y.atspi.Registry /org/a11y/atspi/accessible/root \
  org.a11y.atspi.Accessible.GetChildren)" ]' || fail "no accessibility registry"
"$work/program/vandralis-editor" 2> "$work/editor.log" &
pid=$!
win=$(wait_window '^Vandralis - Savegame editor 0\.1$') || fail "the window did not appear"
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
sleep 0.5
keys() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.3; }
title() { xdotool getwindowname "$win"; }

# --- 1. What a screen reader meets ---------------------------------------------------------

read -r bus app < <(a11y_find '^Vandralis - Savegame editor 0\.1$') || fail "no window to read"
a11y_dump "$bus" "$app" > "$work/tree.txt"
# The path of the accessible of role $1 named $2 (all of the editor's are on bus $bus).
find_in() { a11y_in_dump "$work/tree.txt" "$@" | cut -d ' ' -f 2; }
thumbnails=$(awk -F '\t' '$2 == "push button" && $3 ~ /^(Slot [0-9]+|Quicksave)$/ { print $3 }' \
  "$work/tree.txt" | paste -sd, -)
expected=$(for i in $(seq 20); do echo "Slot $i"; done; echo Quicksave)
[ "$thumbnails" = "$(paste -sd, - <<< "$expected")" ] ||
  fail "the thumbnails come as: $thumbnails"
group=$(find_in panel "Savegame - Nothing") || true
[ -n "$group" ] || fail "no group named Savegame - Nothing"
groups=$(a11y_child_names "$bus" "$group" | paste -sd, -)
[ "$groups" = "Main,Char,Island,Create backup,Load backup,Save" ] ||
  fail "the savegame's group holds, in order: $groups"
for caption in "Time of day:" "Energy:" "Objective:" "Backpack:" "Max artefacts(1-12):"; do
  [ -n "$(find_in label "$caption")" ] || fail "\"$caption\" is no label"
done
backpack=$(find_in "combo box" Backpack)
labelled=$(find_in label "Backpack:")
[ -n "$backpack" ] || fail "no list named Backpack"
[ "$(a11y_label_for "$bus" "$labelled")" = "$bus $backpack" ] || fail "\"Backpack:\" labels: $(a11y_label_for "$bus" "$labelled")"
energy_label=$(find_in label "Energy:")
energy=$(find_in text Energy)
[ "$(a11y_label_for "$bus" "$energy_label")" = "$bus $energy" ] || fail "\"Energy:\" does not label Energy"
echo "reading order, labels: ok"

slot() { find_in "push button" "$1"; }
objective_field=$(find_in text Objective)
position_x=$(find_in text "Character position X")
island_x=$(find_in text "Island position X")
save_button=$(find_in "push button" Save)
load_backup=$(find_in "push button" "Load backup")
a11y_click "$bus" "$(slot "Slot 2")"
{
  name_becomes "$bus" "$group" "Savegame - 2" || fail "after the pick: $(a11y_text "$bus" "$group" Name)"
  [ "$(a11y_text "$bus" "$backpack" Name)" = Backpack ] ||
    fail "after a pick the list is named \"$(a11y_text "$bus" "$backpack" Name)\""
}
echo "the Backpack list keeps its name: ok"

# --- 2. Only the picked savegame's values ---------------------------------------------------

{
  a11y_click "$bus" "$(slot "Slot 1")"
  name_becomes "$bus" "$group" "Savegame - 1" || fail "slot 1 not picked"
  [ "$(a11y_get_text "$bus" "$island_x")" = 12 ] || fail "slot 1's island X: $(a11y_get_text "$bus" "$island_x")"
  a11y_click "$bus" "$(slot "Slot 9")"
  name_becomes "$bus" "$group" "Savegame - 9" || fail "slot 9 not picked"
  [ "$(a11y_get_text "$bus" "$island_x")" = "" ] ||
    fail "slot 9, without an island, shows island X $(a11y_get_text "$bus" "$island_x")"
  ! a11y_sensitive "$bus" "$island_x" || fail "slot 9's island X takes edits"
  [ "$(a11y_text "$bus" "$island_x" Description)" = "This savegame has no island" ] ||
    fail "island X is described as \"$(a11y_text "$bus" "$island_x" Description)\""
  a11y_sensitive "$bus" "$energy" || fail "slot 9's energy is unavailable"
  a11y_click "$bus" "$island_x"
  xdotool type --delay 20 "999"
  sleep 0.3
  [ "$(a11y_get_text "$bus" "$island_x")" = "" ] || fail "typing reached an unavailable field"

  a11y_click "$bus" "$(slot "Slot 5")"  # a picture without a savegame
  name_becomes "$bus" "$group" "Savegame - 5 (no savegame)" || fail "slot 5 not picked"
  for field in "$energy" "$objective_field" "$position_x" "$backpack"; do
    ! a11y_sensitive "$bus" "$field" || fail "a slot without a savegame offers $(a11y_text "$bus" "$field" Name)"
    [ "$(a11y_text "$bus" "$field" Description)" = "This slot has no savegame" ] ||
      fail "$(a11y_text "$bus" "$field" Name) is described as \"$(a11y_text "$bus" "$field" Description)\""
  done
  [ "$(a11y_get_text "$bus" "$energy")" = "" ] || fail "slot 5 shows energy $(a11y_get_text "$bus" "$energy")"
  ! a11y_sensitive "$bus" "$save_button" || fail "Save is offered for a slot without a savegame"
}
echo "only the picked savegame's values: ok"

# --- 3. Numbers ---------------------------------------------------------------------------

{
  a11y_click "$bus" "$(slot "Slot 3")"
  name_becomes "$bus" "$group" "Savegame - 3" || fail "slot 3 not picked"
  a11y_click "$bus" "$energy"
  keys ctrl+a
  xdotool type --delay 20 "abc"
  sleep 0.3
  a11y_click "$bus" "$save_button"
}
question=$(wait_window '^Vandralis - Savegame editor$') || fail "Save did not ask about \"abc\""
read -r qbus qlabel < <(a11y_find 'game cannot read as numbers') ||
  fail "no question to read"
asked=$(a11y_text "$qbus" "$qlabel" Name)
[[ $asked == *'Energy: "abc" is not a number; Save writes .setenergy abc.000000'* ]] ||
  fail "the question says: $asked"
xdotool windowactivate --sync "$question" 2>/dev/null || true
keys Return  # Cancel, the default
wait_for '! xdotool search --onlyvisible --name "^Vandralis - Savegame editor\$" >/dev/null 2>&1' ||
  fail "the question did not close"
cmp -s "$save/Slot3.n" "$work/Slot3.n.original" || fail "Cancel wrote the savegame"
[ ! -e "$save/Slot3.bak" ] || fail "Cancel made a backup"
# The focus is back on Save: Ctrl+Z takes the edit of Energy back all the same.
keys ctrl+z
[ "$(a11y_get_text "$bus" "$energy")" = 120 ] || fail "Ctrl+Z left Energy at $(a11y_get_text "$bus" "$energy")"
a11y_click "$bus" "$position_x"
keys ctrl+a
xdotool type --delay 20 "120.5"
keys ctrl+s
# (used by the condition wait_for evaluates)
# shellcheck disable=SC2034
written=$'.setposition 120.500000 15.000000 -210.000000\r'
wait_for 'grep -qxF "$written" "$save/Slot3.n"' ||
  fail "Ctrl+S wrote: $(grep -a setposition "$save/Slot3.n" | head -n 1)"
cmp -s "$save/Slot3.bak" "$work/Slot3.n.original" || fail "Ctrl+S made no backup"
echo "a non-number asked about and Cancel writes nothing; 120.5 written as 120.500000: ok"

# --- 4. Undo after the focus left the field --------------------------------------------------

before=$(a11y_get_text "$bus" "$objective_field")
[ "$(title)" = "Vandralis - Savegame editor 0.1" ] || fail "the title after Save: $(title)"
a11y_click "$bus" "$objective_field"
keys ctrl+a
xdotool type --delay 20 "Undo me"
keys Tab
[ "$(title)" = "Vandralis - Savegame editor 0.1*" ] || fail "unsaved edits, the title: $(title)"
keys ctrl+z
[ "$(a11y_get_text "$bus" "$objective_field")" = "$before" ] ||
  fail "Ctrl+Z after Tab left the objective at $(a11y_get_text "$bus" "$objective_field")"
[ "$(title)" = "Vandralis - Savegame editor 0.1" ] || fail "after the undo, the title: $(title)"
keys ctrl+shift+z
[ "$(a11y_get_text "$bus" "$objective_field")" = "Undo me" ] || fail "Ctrl+Shift+Z did not redo"
keys ctrl+z
echo "undo and redo after the focus left the field: ok"

# --- 5. F5 after the game wrote the savegame ------------------------------------------------

sed -i 's/"__objective" "[^"]*"/"__objective" "Written by the game"/' "$save/Slot3.n"
{
  wait_for '[[ $(a11y_text "$bus" "$group" Name) == *" (changed on disk; F5 reads it again)" ]]' ||
    fail "the game's save: $(a11y_text "$bus" "$group" Name)"
  keys F5
  name_becomes "$bus" "$group" "Savegame - 3" || fail "after F5: $(a11y_text "$bus" "$group" Name)"
  [ "$(a11y_get_text "$bus" "$objective_field")" = "Written by the game" ] ||
    fail "F5 shows the objective $(a11y_get_text "$bus" "$objective_field")"
}
echo "F5 after a change on disk: ok"

# --- 6. Load backup follows the .bak -------------------------------------------------------

{
  a11y_click "$bus" "$(slot "Slot 7")"
  name_becomes "$bus" "$group" "Savegame - 7" || fail "slot 7 not picked"
  ! a11y_sensitive "$bus" "$load_backup" || fail "Load backup is on without a backup"
  cp "$save/Slot7.n" "$save/Slot7.bak"
  wait_for 'a11y_sensitive "$bus" "$load_backup"' || fail "Load backup stayed off after the .bak appeared"
}
echo "Load backup turns on when a .bak appears: ok"

# --- 7. A restore is confirmed first ---------------------------------------------------------

a11y_click "$bus" "$(slot "Slot 3")"
cp "$save/Slot3.n" "$work/Slot3.by-the-game"
# Alt+F opens File with its first item chosen; Up goes round to Close, then Restore points...
open_restore_points() {
  keys alt+f
  keys Up Up Return
  list=$(wait_window '^Restore points of Slot 3$') || fail "Alt+F did not lead to the restore points"
  xdotool windowactivate --sync "$list" 2>/dev/null || true
  sleep 0.3
  keys Return  # the newest: the savegame before Ctrl+S saved it
  question=$(wait_window '^Vandralis - Savegame editor$') || fail "the restore was not confirmed"
  xdotool windowactivate --sync "$question" 2>/dev/null || true
  sleep 0.3
}
open_restore_points
read -r qbus qlabel < <(a11y_find '^Restore Slot 3 to its restore point of ') ||
  fail "the confirmation does not name the slot and the point's time"
keys Return  # Cancel, the default
sleep 0.5
cmp -s "$save/Slot3.n" "$work/Slot3.by-the-game" || fail "Cancel restored"
open_restore_points
keys Tab space  # Restore
wait_for 'cmp -s "$save/Slot3.n" "$work/Slot3.n.original"' || fail "the confirmed restore did not land"
wait_for '[[ $(a11y_text "$bus" "$group" Name) =~ ^"Savegame - 3 (restored from "[0-9]{2}:[0-9]{2}:[0-9]{2}")"$ ]]' ||
  fail "after the restore: $(a11y_text "$bus" "$group" Name)"
echo "a restore confirmed first, Cancel the default, the caption after it: ok"

# --- 8. F10 ---------------------------------------------------------------------------------

xdotool windowactivate --sync "$win" 2>/dev/null || true
keys F10
keys Up Return  # Close
wait_for '! kill -0 "$pid" 2>/dev/null' || fail "F10, Up, Enter did not close the editor"
pid=
echo "F10 opens the File menu: ok"
