#!/usr/bin/env bash
# The Windows editor's test under Wine, scenario "the first run": a copy of the editor in a
# folder of its own asks for the game folder with the shell's "Browse for Folder" chooser,
# answered with the keyboard as a player would; then the thanks message and the end. Path.dat
# beside the .exe holds C:\Games\1252\Vandralis Spielstände in Windows-1252 with CR LF, byte
# for byte, and the next start shows that folder's thumbnails.
# shellcheck source=scripts/windows-editor/wine_editor.sh
. "$(dirname "$0")/wine_editor.sh"
start_display
prefix=$work/prefix
make_prefix "$prefix"
export WINEPREFIX=$prefix
drive_c=$prefix/drive_c
program="$drive_c/Vandralis Editor"
mkdir -p "$program" "$drive_c/Games/1252"
cp "$exe" "$program/"
# A game folder whose name needs the ANSI code page (ä is 0xE4 in Windows-1252).
game_name='Vandralis Spielstände'
game=$drive_c/Games/1252/$game_name
cp -r "$sample" "$game"
save=$game/Run/save

start_editor "$program"
prompt_shot=first-run-folder-chooser
if answer_folder_prompt Games 1252 ""; then
  answer_first_run_message "first run" || true
fi
printf '%s\r\n' "C:\\Games\\1252\\$game_name" | iconv -f UTF-8 -t CP1252 >"$work/Path.dat.expected"
if cmp -s "$program/Path.dat" "$work/Path.dat.expected"; then
  ok "Path.dat beside the .exe holds the folder in Windows-1252 with CR LF"
else
  fail "Path.dat is not the folder in Windows-1252: $(od -c "$program/Path.dat" 2>&1 | head -3)"
fi
restart_shows_thumbnails "$program" "restart" "the second start shows the chosen folder's thumbnails"
finish
