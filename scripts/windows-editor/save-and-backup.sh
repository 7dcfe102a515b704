#!/usr/bin/env bash
# The Windows editor's test under Wine, scenario "pick, edit, Save, Load backup, the guard", in
# a game folder whose name needs the ANSI code page: every thumbnail is its slot's bitmap,
# pixel for pixel; pick slot 3, type an objective, Save with "Create backup": the script is
# byte for byte what vandralis-save.exe set writes for that value, the backup the script as it
# was; Load backup and Save: the backup's values are back, byte for byte, and the backup is the
# edited script; the guard: the game rewrites the savegame after the pick, Save asks, and
# Cancel keeps both files as they were.
# shellcheck source=scripts/windows-editor/wine_editor.sh
. "$(dirname "$0")/wine_editor.sh"
start_display
prefix=$work/prefix
make_prefix "$prefix"
export WINEPREFIX=$prefix
drive_c=$prefix/drive_c
program="$drive_c/Vandralis Editor"
game_win='C:\Games\1252\Vandralis Spielstände'
game=$drive_c/Games/1252/'Vandralis Spielstände'
mkdir -p "$program" "$(dirname "$game")"
cp "$exe" "$program/"
cp -r "$sample" "$game"
save=$game/Run/save
cp -r "$save" "$work/original"
write_path_dat "$program" "$game_win"

# The expected scripts come from vandralis-save.exe, which writes as the editor's Save does.
# Sets the fields $2... of a copy of the original script $1 (a file name in $work/original);
# the result is $work/expected/$1.
expect() {
  local name=$1
  shift
  mkdir -p "$work/expected"
  cp "$work/original/$name" "$work/expected/$name"
  "$wine" "$cli" set --no-backup "$(winpath "$work/expected/$name")" "$@" >/dev/null </dev/null ||
    fail "vandralis-save.exe set $name $*"
}

start_editor "$program"
wait_main_window || { shot no-window; fail "the window did not appear with its thumbnails"; finish; }
shot thumbnails
# The thumbnails are the slots' 64 x 64 bitmaps, drawn pixel for pixel.
before=$failures
for slot in 2 3 5 7 8 20 21; do
  i=$((slot - 1))
  bmp=$save/Slot$slot.bmp
  [ "$slot" = 21 ] && bmp=$save/Quicksave.bmp
  import -window root -crop "64x64+$((cx + $(thumb_x $i)))+$((cy + $(thumb_y $i)))" +repage \
    "$work/thumb.png"
  differ=$(compare -metric AE "$bmp" "$work/thumb.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "thumbnail $slot differs from $(basename "$bmp") in $differ pixels"
done
[ "$failures" != "$before" ] || ok "thumbnails: each slot shows its bitmap"

# Pick slot 3, type a new objective, Save with "Create backup" ticked.
after_redraw "$win" thumbnail 2 || fail "picking slot 3 changed nothing in the window"
click "${objective[@]}"
xdotool key --clearmodifiers ctrl+a
type_text "Reach the lighthouse"
wait_still "$win" || true
shot slot3-edited
click "${savebutton[@]}"
expect Slot3.n objective="Reach the lighthouse"
wait_for 'cmp -s "$save/Slot3.n" "$work/expected/Slot3.n"' || true
same_bytes "$save/Slot3.n" "$work/expected/Slot3.n" "Save: Slot3.n holds the typed objective and nothing else changed"
same_bytes "$save/Slot3.bak" "$work/original/Slot3.n" "Save: Slot3.bak is the script as it was"
cp "$save/Slot3.n" "$work/Slot3.edited"

# Load backup brings the backup's values into the fields; Save writes them (and backs up the
# edited script first).
after_redraw "$win" click "${loadbackup[@]}" || fail "Load backup changed nothing in the window"
shot slot3-backup-loaded
click "${savebutton[@]}"
expect Slot3.n objective="Bring the moonstone to Ostra"
wait_for 'cmp -s "$save/Slot3.n" "$work/expected/Slot3.n"' || true
same_bytes "$save/Slot3.n" "$work/expected/Slot3.n" "Load backup, Save: Slot3.n holds the backup's values"
same_bytes "$save/Slot3.bak" "$work/Slot3.edited" "Load backup, Save: Slot3.bak is the edited script"

# The guard: the game saves slot 3 after the pick; Save asks, and Cancel (the default) keeps
# the game's savegame and the backup as they are.
thumbnail 2
wait_still "$win" || true
sed -i 's/Bring the moonstone to Ostra/Written by the game/' "$save/Slot3.n"
cp "$save/Slot3.n" "$work/Slot3.bygame"
cp "$save/Slot3.bak" "$work/Slot3.bak.before"
click "${objective[@]}"
type_text " again"
click "${savebutton[@]}"
if question=$(settled_window '^Vandralis - Savegame editor$' 10); then
  shot guard-question
  press_return_in "$question"
  wait_for '! xdotool search --onlyvisible --name "^Vandralis - Savegame editor\$" >/dev/null 2>&1' ||
    fail "guard: the question did not close"
  same_bytes "$save/Slot3.n" "$work/Slot3.bygame" "guard: Cancel keeps the game's savegame"
  same_bytes "$save/Slot3.bak" "$work/Slot3.bak.before" "guard: Cancel leaves the backup alone"
else
  fail "guard: Save did not ask about the savegame the game changed"
fi
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended"
stop_editor
finish
