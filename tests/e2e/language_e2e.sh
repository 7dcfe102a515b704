#!/usr/bin/env bash
# The editor's language as a player meets it: the built editor under Xvfb with the openbox
# window manager, driven with real X input (xdotool), read as a screen reader reads it (AT-SPI
# over D-Bus, with gdbus):
# 1. on a German system (LANG=de_DE.UTF-8) the window speaks German: its title, the groups, the
#    captions as labels, the thumbnails, the File menu;
# 2. Language.dat "Eng" beside the program wins over the German system;
# 3. on an English system, File > "Sprache wählen" (by keyboard) opens the language window, and
#    a click on "Deutsch" turns the whole window German at once, the window's own Close button
#    with it, while it stays open; Escape closes it and the choice is kept in the user's
#    settings folder;
# 4. the next start, on the English system, speaks German; the arrow key in the language
#    window turns it English again at once, and the start after that is English.
#
# Usage: language_e2e.sh BUILD_FOLDER SAMPLE_GAME_FOLDER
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
    import -window root "$E2E_KEEP/language-failed.png" 2>/dev/null || true
    cp "$work"/*.log "$E2E_KEEP"/ 2>/dev/null || true
  fi
  exit 1
}

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The user's settings (the language chosen) and data folders are the test's own.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
chosen=$XDG_CONFIG_HOME/vandralis-editor/ChosenLanguage.dat

openbox --sm-disable > "$work/openbox.log" 2>&1 &
wm=$!
wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
  fail "openbox did not start"

mkdir -p "$work/program"
cp "$build/vandralis-editor" "$work/program/vandralis-editor"
cp -r "$sample" "$work/game"
printf '%s\r\n' "$work/game" > "$work/program/Path.dat"

wait_for find_a11y_bus || fail "no accessibility bus"
wait_for '[ -n "$(a11y_call org.a11y.atspi.Registry /org/a11y/atspi/accessible/root \
  org.a11y.atspi.Accessible.GetChildren)" ]' || fail "no accessibility registry"

english_title='^Vandralis - Savegame editor 0\.1$'
german_title='^Vandralis - Spielstand-Editor 0\.1$'
keys() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.3; }

# Starts the editor on a system of locale $1 and waits for its window, titled as $2 matches;
# sets pid, win, bus and app (the window's accessible).
start_editor() {
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$1" "$work/program/vandralis-editor" \
    2>> "$work/editor.log" &
  pid=$!
  win=$(wait_window "$2") || fail "no window titled $2 on a system of $1: $(xdotool search --name Vandralis getwindowname %@ 2>/dev/null || true)"
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  sleep 0.5
  read -r bus app < <(a11y_find "$2") || fail "no window titled $2 to read"
}
# Ends the editor as its window manager's close button does.
close_editor() {
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  keys alt+F4
  wait_exit "$pid" || fail "the editor did not end"
  pid=
}
# What a screen reader meets in the window: one "role<TAB>name" a line in $work/$1.txt, and the
# menu bar's menus by their names, one a line, in $work/$1.menus.
read_window() {
  local menubar
  a11y_dump "$bus" "$app" > "$work/$1.dump"
  cut -f 2,3 "$work/$1.dump" > "$work/$1.txt"
  menubar=$(awk -F '\t' '$2 == "menu bar" { print $1; exit }' "$work/$1.dump")
  [ -n "$menubar" ] || fail "$1: no menu bar"
  # shellcheck disable=SC2086  # "bus path"
  a11y_child_names $menubar > "$work/$1.menus"
}
# Whether the window read as $1 holds an accessible of role $2 named exactly $3.
holds() { grep -qxF "$2"$'\t'"$3" "$work/$1.txt"; }
# The thumbnails' names, in reading order, joined by commas.
thumbnails() {
  awk -F '\t' '$1 == "push button" && $2 ~ /^(Slot [0-9]+|Quicksave|Speicherplatz [0-9]+|Schnellspeicherstand)$/ { print $2 }' \
    "$work/$1.txt" | paste -sd, -
}
# The window reads in English, or in German.
check_english() {
  read_window "$1"
  holds "$1" panel "Savegame - Nothing" || fail "$1: no group named Savegame - Nothing"
  for caption in "Time of day:" "Energy:" "Backpack:" "Position:"; do
    holds "$1" label "$caption" || fail "$1: no label $caption"
  done
  holds "$1" "combo box" "Backpack" || fail "$1: no list named Backpack"
  [ "$(thumbnails "$1")" = "$(for i in $(seq 20); do echo "Slot $i"; done | paste -sd, -),Quicksave" ] ||
    fail "$1: the thumbnails are named $(thumbnails "$1")"
  [ "$(paste -sd, - < "$work/$1.menus")" = "File,Edit" ] ||
    fail "$1: the menus are $(paste -sd, - < "$work/$1.menus")"
}
check_german() {
  read_window "$1"
  holds "$1" panel "Spielstand - Keiner" || fail "$1: no group named Spielstand - Keiner"
  for group in "Allgemein" "Figur" "Insel" "Spielstände"; do
    holds "$1" panel "$group" || fail "$1: no group named $group"
  done
  for caption in "Tageszeit:" "Energie:" "Rucksack:" "Position:" "Max-Artefakte (1-12):"; do
    holds "$1" label "$caption" || fail "$1: no label $caption"
  done
  holds "$1" "combo box" "Rucksack" || fail "$1: no list named Rucksack"
  holds "$1" "check box" "Backup anlegen" || fail "$1: no check box Backup anlegen"
  holds "$1" "push button" "Speichern" || fail "$1: no button Speichern"
  [ "$(thumbnails "$1")" = "$(for i in $(seq 20); do echo "Speicherplatz $i"; done | paste -sd, -),Schnellspeicherstand" ] ||
    fail "$1: the thumbnails are named $(thumbnails "$1")"
  [ "$(paste -sd, - < "$work/$1.menus")" = "Datei,Bearbeiten" ] ||
    fail "$1: the menus are $(paste -sd, - < "$work/$1.menus")"
}
# Opens File > "Sprache wählen" with the keyboard: Alt+F chooses the first item, Down the next.
open_language_window() {
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  keys alt+f
  keys Down Return
  chooser=$(wait_window "^Sprache wählen\$") || fail "Alt+F, Down, Enter opened no language window"
  xdotool windowactivate --sync "$chooser" 2>/dev/null || true
  sleep 0.3
  read -r lbus language < <(a11y_find "^Sprache wählen\$") || fail "the language window cannot be read"
}

# --- 1. A German system -----------------------------------------------------------------------

start_editor de_DE.UTF-8 "$german_title"
check_german german-system
close_editor
[ ! -e "$chosen" ] || fail "nothing was chosen, yet $chosen exists"
echo "a German system shows German: ok"

# --- 2. Language.dat wins over the system -----------------------------------------------------

printf 'Eng\r\n' > "$work/program/Language.dat"
start_editor de_DE.UTF-8 "$english_title"
check_english language-dat
close_editor
rm "$work/program/Language.dat"
echo "Language.dat Eng wins over a German system: ok"

# --- 3. The language window switches at once --------------------------------------------------

start_editor C.UTF-8 "$english_title"
check_english english-system
read -r _ group < <(a11y_find '^Savegame - Nothing$' "$bus" "$app") || fail "no group to watch"
open_language_window
read -r _ deutsch < <(a11y_find '^Deutsch$' "$lbus" "$language") || fail "no Deutsch to choose"
read -r _ english < <(a11y_find '^English$' "$lbus" "$language") || fail "no English to choose"
a11y_checked "$lbus" "$english" || fail "English, in use, is not marked"
! a11y_checked "$lbus" "$deutsch" || fail "Deutsch is marked while English is in use"
read -r _ close < <(a11y_find '^Close$' "$lbus" "$language") || fail "the language window has no Close"
a11y_click "$lbus" "$deutsch" || fail "Deutsch cannot be clicked"
name_becomes "$bus" "$group" "Spielstand - Keiner" ||
  fail "the group did not turn German at once: $(a11y_text "$bus" "$group" Name)"
wait_for '[ "$(xdotool getwindowname "$win")" = "Vandralis - Spielstand-Editor 0.1" ]' ||
  fail "the title did not turn German: $(xdotool getwindowname "$win")"
name_becomes "$lbus" "$close" "Schließen" || fail "Qt's own Close did not turn German"
a11y_checked "$lbus" "$deutsch" || fail "Deutsch is not marked after the click"
check_german switched
keys Escape
wait_for '! xdotool search --onlyvisible --name "^Sprache wählen\$" >/dev/null 2>&1' ||
  fail "Escape did not close the language window"
[ "$(cat "$chosen")" = $'Ger\r' ] || fail "the choice was not kept: $(od -c "$chosen" 2>&1 | head -n 2)"
close_editor
echo "the language window turns the whole window German at once, and the choice is kept: ok"

# --- 4. The choice survives a restart; back to English by keyboard ----------------------------

start_editor C.UTF-8 "$german_title"
check_german restarted
read -r _ group < <(a11y_find '^Spielstand - Keiner$' "$bus" "$app") || fail "no group to watch"
open_language_window
read -r _ deutsch < <(a11y_find '^Deutsch$' "$lbus" "$language") || fail "no Deutsch"
a11y_checked "$lbus" "$deutsch" || fail "German, in use, is not marked"
keys Down  # from Deutsch, where the keys start, to English
name_becomes "$bus" "$group" "Savegame - Nothing" ||
  fail "the arrow key did not turn the window English: $(a11y_text "$bus" "$group" Name)"
keys Escape
check_english switched-back
[ "$(cat "$chosen")" = $'Eng\r' ] || fail "English was not kept"
close_editor
start_editor de_DE.UTF-8 "$english_title"
close_editor
echo "the choice survives a restart, and English comes back by keyboard: ok"
