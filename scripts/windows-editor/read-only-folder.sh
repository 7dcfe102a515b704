#!/usr/bin/env bash
# The Windows editor's test under Wine, scenario "a copy in a folder the user cannot write":
# the first run stores Path.dat in %APPDATA%\vandralis-editor, not beside the .exe, and the
# next start reads it from there. Wine run as root writes anywhere (root passes every
# permission check, and Wine does not enforce the read-only attribute on folders), so Wine runs
# as the user nobody here, in a prefix of nobody's own, with the program in a folder that
# belongs to root.
# shellcheck source=scripts/windows-editor/wine_editor.sh
. "$(dirname "$0")/wine_editor.sh"
start_display
prefix=$work/nobody-prefix
as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups
  env HOME="$work/nobody-home" USER=nobody LOGNAME=nobody WINEPREFIX="$prefix")
mkdir -p "$prefix" "$work/nobody-home"
chown nobody:nogroup "$prefix" "$work/nobody-home"
make_prefix "$prefix"
drive_c=$prefix/drive_c
installed="$drive_c/Program Files/Vandralis"
mkdir -p "$installed" "$drive_c/Games"
cp "$exe" "$installed/"
cp -r "$sample" "$drive_c/Games/Vandralis"
save=$drive_c/Games/Vandralis/Run/save
appdata="$drive_c/users/nobody/AppData/Roaming/vandralis-editor"
printf 'C:\\Games\\Vandralis\r\n' >"$work/Path.dat.expected"

if "${as_user[@]}" touch "$installed/probe" 2>/dev/null; then
  fail "nobody can write the program's folder, so nothing is tested"
  finish
fi
start_editor "$installed"
prompt_shot=folder-chooser
if answer_folder_prompt Games ""; then
  answer_first_run_message "first run" || true
fi
[ ! -e "$installed/Path.dat" ] || fail "a Path.dat appeared beside the .exe"
same_bytes "$appdata/Path.dat" "$work/Path.dat.expected" "Path.dat is in %APPDATA%\\vandralis-editor"
restart_shows_thumbnails "$installed" "restart" "the second start reads Path.dat from %APPDATA%"
finish
