#!/usr/bin/env bash
# The Windows editor's test under Wine, scenario "the ANSI code page at the edge": under a
# Russian locale (code page 1251) a game folder named in Cyrillic is stored in Windows-1251 and
# found again at the next start; a folder named with "Ω", which code page 1252 cannot hold, is
# refused with a message and no Path.dat is written.
# shellcheck source=scripts/windows-editor/wine_editor.sh
. "$(dirname "$0")/wine_editor.sh"
start_display
prefix=$work/prefix
make_prefix "$prefix"
export WINEPREFIX=$prefix
drive_c=$prefix/drive_c
# The per-user folder: %APPDATA%\vandralis-editor.
appdata="$drive_c/users/$(id -un)/AppData/Roaming/vandralis-editor"

# A fresh copy of the editor in C:\$1 answers the first-run prompt with the folder C:\$3\...;
# its Path.dat must then be the file $2 or, when $2 is empty, not exist anywhere. Every failure
# is counted (fail) before it returns 1.
first_run() {
  local copy="$drive_c/$1" expected=$2 name=$1
  shift 2
  mkdir -p "$copy"
  cp "$exe" "$copy/"
  start_editor "$copy"
  prompt_shot="$name-folder-chooser"
  answer_folder_prompt "$@" || return 1
  answer_first_run_message "$name" || return 1
  if [ -n "$expected" ]; then
    same_bytes "$copy/Path.dat" "$expected" "$name: Path.dat holds the folder in the ANSI code page"
  elif [ -e "$copy/Path.dat" ] || [ -e "$appdata/Path.dat" ]; then
    fail "$name: a Path.dat was written"
  else
    ok "$name: a folder the code page cannot name is refused, and no Path.dat is written"
  fi
}

russian='Сохранения Vandralis'
mkdir -p "$drive_c/Games/1251"
cp -r "$sample" "$drive_c/Games/1251/$russian"
save=$drive_c/Games/1251/$russian/Run/save
printf '%s\r\n' "C:\\Games\\1251\\$russian" | iconv -f UTF-8 -t CP1251 >"$work/Path.dat.1251"
(
  # The Windows locale (and ANSI code page) from LC_CTYPE; Wine's own words stay English.
  export LC_ALL='' LC_CTYPE=ru_RU.UTF-8 LC_MESSAGES=en_US.UTF-8
  failures=0
  first_run "Editor 1251" "$work/Path.dat.1251" Games 1251 "" || true
  # The second start finds the folder through that Path.dat.
  restart_shows_thumbnails "$drive_c/Editor 1251" "code page 1251" \
    "the second start shows the folder's thumbnails"
  exit "$failures"
) || failures=$((failures + $?))

mkdir -p "$drive_c/Games/Omega/Ωmega"
first_run "Editor Omega" "" Games Omega "" || true
finish
