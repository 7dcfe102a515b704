#!/usr/bin/env bash
# Runs the Windows editor that scripts/build-windows-editor.sh built under Wine on Xvfb, in a
# fresh Wine prefix, and drives it with real X input through xdotool as a player would, like
# tests/e2e/editor_e2e.sh does on Linux:
#
#   1. the .exe itself: a GUI program (no console window), no DLL beside it, its icon;
#   2. the first run: the folder prompt, as Wine draws the Windows folder chooser; Path.dat
#      beside the .exe in the ANSI code page; the restart;
#   3. thumbnails, pick, edit, Save with a backup, Load backup and Save again, the out-of-date
#      guard; every file checked byte for byte;
#   4. the window's icon in the title bar, the group captions not clipped;
#   5. Path.dat in another ANSI code page (1251), and a folder that the code page cannot name;
#   6. a program folder the user cannot write: Path.dat in the per-user folder (%APPDATA%).
#
# Screenshots land in build-windows/screenshots/. What Wine cannot show as Windows would is
# printed at the end ("Wine cannot show: ..."). Exits 0 when everything passed, 1 on a failure,
# 77 (skipped) only where Wine cannot run at all (not an x86-64 Linux machine).
# WINDOWS_BUILD_DIR overrides the build folder (build-windows).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=tests/support/editor_x.sh
. tests/support/editor_x.sh
build=${WINDOWS_BUILD_DIR:-build-windows}
case "$build" in /*) ;; *) build=$root/$build ;; esac
exe=$build/editor/vandralis-editor.exe
cli=$build/editor/vandralis-save.exe
sample=$root/examples/sample-game
shots=$build/screenshots

if [ "$(uname -s)-$(uname -m)" != Linux-x86_64 ]; then
  echo "SKIP: wine64 runs 64-bit Windows programs only on x86-64 Linux" >&2
  exit 77
fi
for f in "$exe" "$cli"; do
  [ -f "$f" ] || { echo "FAIL: $f is missing; run scripts/build-windows-editor.sh first" >&2; exit 1; }
done

scripts/deps.sh wine64 fonts-wine xvfb xauth xdotool x11-utils imagemagick icoutils \
  binutils-mingw-w64-x86-64 xclip locales

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
# What Wine cannot show as Windows would, printed again at the end.
wine_gaps=()
wine_cannot_show() { wine_gaps+=("$*"); }
# Checks that have nothing to check in this tree, printed at the end.
not_checked=()

mkdir -p "$shots"
rm -f "$shots"/*.png
work=$(mktemp -d "${TMPDIR:-/tmp}/vandralis-wine-editor.XXXXXX")
chmod 755 "$work"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${wineservers[@]}"; do WINEPREFIX=$p "$wineserver" -k >/dev/null 2>&1 || true; done
  [ -z "${nobody_prefix:-}" ] || as_nobody "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
wineservers=()
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
trap cleanup EXIT

# --- 1. The .exe files themselves --------------------------------------------------------------
objdump=x86_64-w64-mingw32-objdump
subsystem() { "$objdump" -p "$1" | sed -n 's/^Subsystem[[:space:]]*\([0-9a-f]*\).*/\1/p'; }
# 2 is a Windows GUI program, which gets no console window; 3 is a console program.
[ "$(subsystem "$exe")" = 00000002 ] && ok "vandralis-editor.exe is a GUI program: no console window" ||
  fail "vandralis-editor.exe is not a GUI program (subsystem $(subsystem "$exe")): Windows would open a console beside it"
[ "$(subsystem "$cli")" = 00000003 ] && ok "vandralis-save.exe is a console program" ||
  fail "vandralis-save.exe is not a console program (subsystem $(subsystem "$cli"))"
# Nothing beside the programs: every DLL they import is Windows' own.
for f in "$exe" "$cli"; do
  foreign=$("$objdump" -p "$f" | sed -n 's/^\tDLL Name: //p' |
    grep -v -i -E '^(api-ms-win-[a-z0-9-]+|advapi32|authz|comdlg32|d3d9|d3d11|dwmapi|dwrite|dxgi|gdi32|imm32|kernel32|msvcrt|netapi32|ole32|oleaut32|setupapi|shcore|shell32|shlwapi|user32|userenv|uxtheme|version|winmm|ws2_32|wtsapi32|bcrypt|crypt32|ntdll)\.dll$' || true)
  [ -z "$foreign" ] && ok "$(basename "$f") needs no DLL beside it" ||
    fail "$(basename "$f") needs DLLs that Windows does not have: $foreign"
done

# The icon inside the .exe: the pictures of data/icons, each size as it is drawn there.
mapfile -t icon_pngs < <(find data/icons -name '*.png' 2>/dev/null | sort)
if [ ${#icon_pngs[@]} -eq 0 ]; then
  not_checked+=("the .exe icon: this tree has no data/icons/*.png to make it from")
else
  mkdir -p "$work/icon"
  if ! wrestool --extract --type=14 --output="$work/icon/exe.ico" "$exe" 2>/dev/null ||
    [ ! -s "$work/icon/exe.ico" ]; then
    fail "vandralis-editor.exe holds no icon"
  else
    icotool --extract --output="$work/icon" "$work/icon/exe.ico"
    for png in "${icon_pngs[@]}"; do
      size=$(identify -format '%wx%h' "$png")
      found=$(ls "$work/icon"/exe_*_"${size}"x*.png 2>/dev/null | head -n 1)
      if [ -z "$found" ]; then
        fail "the .exe icon has no $size picture ($png)"
      elif [ "$(compare -metric AE "$png" "$found" null: 2>&1)" != 0 ]; then
        fail "the .exe icon's $size picture differs from $png"
      fi
    done
    ok "the .exe icon holds the ${#icon_pngs[@]} pictures of data/icons"
  fi
fi

# --- Wine on its own X server ----------------------------------------------------------------
# Xvfb without access control (local connections only, -nolisten tcp), so that Wine run as
# the user nobody reaches it too.
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -ac >"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY
unset WAYLAND_DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes the Windows locale, and with it the ANSI code page, from the Linux locale, and
# names Linux files in that locale's character set. English (code page 1252) and Russian (1251)
# with UTF-8 file names, built here so that the machine's own locales do not matter.
mkdir -p "$work/locale"
for l in en_US ru_RU; do
  localedef -i "$l" -f UTF-8 "$work/locale/$l.UTF-8" >/dev/null 2>&1 ||
    [ -f "$work/locale/$l.UTF-8/LC_CTYPE" ] || { echo "FAIL: cannot build the locale $l" >&2; exit 1; }
done
export LOCPATH=$work/locale
{ export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8; } 2>/dev/null

# Makes a fresh Wine prefix at $1 for the current user: Wine draws the windows' frames and
# title bars itself, as Windows does (no window manager runs here).
make_prefix() {
  mkdir -p "$1"
  WINEPREFIX=$1 "$wineserver" -p >/dev/null 2>&1 </dev/null
  wineservers+=("$1")
  WINEPREFIX=$1 "$wine" wineboot --init >/dev/null 2>&1 </dev/null
  WINEPREFIX=$1 "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f \
    >/dev/null 2>&1 </dev/null
}

# Numbered in the order taken, also from subshells.
shot() {
  local n
  n=$(find "$shots" -name '*.png' | wc -l)
  import -window root "$shots/$(printf '%02d' $((n + 1)))-${1// /-}.png"
}

# Presses Enter in the window $1: the pointer onto it (the keyboard follows the pointer where no
# window manager gives the focus), then the key.
press_return_in() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 10))
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key Return
}
# Starts the editor in the Windows folder $1 (a Unix path inside a prefix); sets editor_pid.
# The command in the array as_user runs it as another user (empty: this one).
as_user=()
start_editor() {
  (cd "$1" && exec "${as_user[@]}" "$wine" "$1/vandralis-editor.exe" >>"$work/editor.log" 2>&1 </dev/null) &
  editor_pid=$!
  pids+=("$editor_pid")
}

# The client area of the editor's window $1 below its menu bar: sets cx, cy.
# Wine draws the frame, the same width on the left, right and bottom; the exact place is then
# found from slot 1's thumbnail, which must lie within 4 pixels of where the layout puts it.
client_origin() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  local border=$(((WIDTH - client_width) / 2)) found
  cx=$((X + border))
  cy=$((Y + HEIGHT - border - client_height))
  import -window root -crop "72x72+$((cx + $(thumb_x 0) - 4))+$((cy + $(thumb_y 0) - 4))" +repage \
    "$work/around-slot1.png"
  found=$(compare -metric AE -subimage-search "$work/around-slot1.png" "$save/Slot1.bmp" null: 2>&1 |
    sed -n 's/^0 @ \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  [ -n "$found" ] || return 1
  set -- $found
  cx=$((cx + $1 - 4))
  cy=$((cy + $2 - 4))
}

# --- 2. The first run: the folder prompt as Wine draws the Windows folder chooser ------------
prefix=$work/prefix
make_prefix "$prefix"
export WINEPREFIX=$prefix
drive_c=$prefix/drive_c
# The per-user folder: %APPDATA%\vandralis-editor.
appdata="$drive_c/users/$(id -un)/AppData/Roaming/vandralis-editor"
program="$drive_c/Vandralis Editor"
mkdir -p "$program" "$drive_c/Games/1252"
cp "$exe" "$program/"
# A game folder whose name needs the ANSI code page (ä is 0xE4 in Windows-1252).
game_name='Vandralis Spielstände'
game=$drive_c/Games/1252/$game_name
game_win="C:\\Games\\1252\\$game_name"
cp -r "$sample" "$game"
save=$game/Run/save
cp -r "$save" "$work/original"

# Types $1 into the focused Windows edit box; characters outside ASCII go through the
# clipboard, as xdotool cannot type them into Wine reliably.
type_text() {
  if LC_ALL=C.UTF-8 grep -q -P '[^\x00-\x7f]' <<<"$1"; then
    printf '%s' "$1" | xclip -selection clipboard -in 2>/dev/null
    xdotool key --clearmodifiers ctrl+v
  else
    xdotool type --delay 30 "$1"
  fi
}

# Answers the first-run prompt, the shell's "Browse for Folder" tree, with the folder
# C:\$1\$2... as a player does with the keyboard: Home to the desktop, "My Computer", the
# drive, then each folder by typing the start of its name; Enter is OK. Screenshot "$prompt_shot".
answer_folder_prompt() {
  local chooser part
  chooser=$(wait_window '^Browse for Folder$') || { fail "the folder chooser did not appear"; return 1; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$chooser")"
  # Into the tree's empty lower part: the tree takes the keyboard, nothing is picked yet.
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT * 3 / 4 - 20)) click 1
  sleep 0.3
  xdotool key Home
  sleep 0.3
  xdotool type --delay 50 "My Computer"
  xdotool key Right Right   # open it, go to its first drive, C:
  sleep 0.5
  for part in "$@"; do
    xdotool key Right Right   # open the folder, go to its first entry
    sleep 0.5
    # An empty part: the folder is the only entry, already selected (xdotool cannot type
    # letters outside ASCII into Wine).
    [ -z "$part" ] || xdotool type --delay 50 "$part"
    sleep 0.5
  done
  shot "$prompt_shot"
  xdotool key Return
}

start_editor "$program"
prompt_shot=first-run-folder-chooser
if answer_folder_prompt Games 1252 ""; then
  thanks=$(wait_window '^Vandralis - Savegame editor$') || fail "no thanks message after the choice"
  sleep 0.5
  shot first-run-thanks
  press_return_in "$thanks"
  wait_exit "$editor_pid" || fail "the editor did not end after the first run"
fi
# Path.dat beside the .exe, in the ANSI code page, ended by CR LF.
printf '%s\r\n' "$game_win" | iconv -f UTF-8 -t CP1252 >"$work/Path.dat.expected"
if cmp -s "$program/Path.dat" "$work/Path.dat.expected"; then
  ok "first run: Path.dat beside the .exe holds the folder in Windows-1252 with CR LF"
else
  fail "first run: Path.dat is not the folder in Windows-1252: $(od -c "$program/Path.dat" 2>&1 | head -3)"
fi

# --- 3. Restart: thumbnails, pick, edit, Save with a backup, Load backup, the guard ----------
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
# The Windows name of a Unix path under the prefix's drive C: or anywhere else (Z:).
winpath() {
  case "$1" in
    "$drive_c"/*) local rest=${1#"$drive_c"/}; echo "C:\\${rest//\//\\}" ;;
    *) echo "Z:${1//\//\\}" ;;
  esac
}
# Compares file $1 with file $2 byte for byte; $3 says what is compared.
same_bytes() {
  if cmp -s "$1" "$2"; then ok "$3"; else fail "$3: $(cmp "$1" "$2" 2>&1 | head -n 1)"; fi
}

start_editor "$program"
win=$(wait_window '^Vandralis - Savegame editor 0\.1$') || fail "the window did not appear on the second start"
sleep 1
client_origin "$win" || fail "slot 1's thumbnail is not where the layout puts it"
shot thumbnails
# The thumbnails are the slots' 64 x 64 bitmaps, drawn pixel for pixel.
thumbs_before=$failures
for slot in 2 3 5 7 8 20 21; do
  i=$((slot - 1))
  bmp=$save/Slot$slot.bmp
  [ "$slot" = 21 ] && bmp=$save/Quicksave.bmp
  import -window root -crop "64x64+$((cx + $(thumb_x $i)))+$((cy + $(thumb_y $i)))" +repage \
    "$work/thumb.png"
  differ=$(compare -metric AE "$bmp" "$work/thumb.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "thumbnail $slot differs from $(basename "$bmp") in $differ pixels"
done
[ "$failures" = "$thumbs_before" ] && ok "thumbnails: each slot shows its bitmap"

# Pick slot 3, type a new objective, Save with "Create backup" ticked.
thumbnail 2
click "${objective[@]}"
xdotool key --clearmodifiers ctrl+a
type_text "Reach the lighthouse"
sleep 0.3
shot slot3-edited
click "${savebutton[@]}"
expect Slot3.n objective="Reach the lighthouse"
wait_for 'cmp -s "$save/Slot3.n" "$work/expected/Slot3.n"' || true
same_bytes "$save/Slot3.n" "$work/expected/Slot3.n" "Save: Slot3.n holds the typed objective and nothing else changed"
same_bytes "$save/Slot3.bak" "$work/original/Slot3.n" "Save: Slot3.bak is the script as it was"
cp "$save/Slot3.n" "$work/Slot3.edited"

# Load backup brings the backup's values into the fields; Save writes them (and backs up the
# edited script first).
click "${loadbackup[@]}"
sleep 0.5
shot slot3-backup-loaded
click "${savebutton[@]}"
expect Slot3.n objective="Bring the moonstone to Ostra"
wait_for 'cmp -s "$save/Slot3.n" "$work/expected/Slot3.n"' || true
same_bytes "$save/Slot3.n" "$work/expected/Slot3.n" "Load backup, Save: Slot3.n holds the backup's values"
same_bytes "$save/Slot3.bak" "$work/Slot3.edited" "Load backup, Save: Slot3.bak is the edited script"

# The guard: the game saves slot 3 after the pick; Save asks, and Cancel (the default) keeps
# the game's savegame and the backup as they are.
thumbnail 2
sed -i 's/Bring the moonstone to Ostra/Written by the game/' "$save/Slot3.n"
cp "$save/Slot3.n" "$work/Slot3.bygame"
cp "$save/Slot3.bak" "$work/Slot3.bak.before"
click "${objective[@]}"
type_text " again"
click "${savebutton[@]}"
if question=$(wait_window '^Vandralis - Savegame editor$' 10); then
  sleep 0.5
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
kill "$editor_pid" 2>/dev/null || true
wait_exit "$editor_pid" || true

# --- 4. Captions and the title bar's icon, with the fonts Wine offers -------------------------
# The captions beside the fields, as client x of the field's left edge and client y and height
# of the caption: the column just left of the field must hold no ink of the caption (a caption
# that runs under its field is cut there).
captions=(
  "Time of day:       88 288"    # pfsavegame (8,256) > pfalg (8,16) > txt(0) at 72, lbl(0) at 16
  "Objective:         80 312"    # pfalg > txt(1) at 64, lbl(1) at 40
  "Max energy:        88 352"    # pfsavegame > pfchar (8,80) > txt(3) at 72, lbl(3) at 16
  "Energy:            72 376"    # pfchar > txt(2) at 56, lbl(2) at 40
  "Direction:         80 424"    # pfchar > txt(8) at 64, lbl(10) at 88
  "Max artefacts:    128 464"    # pfchar > txt(7) at 112, lbl(8) at 128
  "Backpack:          88 488"    # pfchar > cbo at 72, lbl(9) at 152
  "Island Direction: 336 312"    # pfsavegame > pfisland (272,16) > txt(9) at 56, lbl(11) at 40
)
# Checks the window $1 as Wine draws it with the fonts of this prefix; $2 names the fonts.
check_captions() {
  local entry name x y column dark before=$failures
  import -window root "$work/window.png"
  for entry in "${captions[@]}"; do
    name=${entry%%:*}
    read -r x y <<<"${entry#*:}"
    column=$(convert "$work/window.png" -crop "1x13+$((cx + x - 1))+$((cy + y))" +repage \
      -colorspace Gray -format '%[fx:minima.intensity]' info:)
    dark=$(awk -v v="$column" 'BEGIN { print (v < 0.55) ? 1 : 0 }')
    [ "$dark" = 0 ] || fail "$2: the caption \"$name:\" runs under the field beside it"
  done
  # "Island", the group's caption (kCaptionBlue), at client (288, 272): its first letter is the
  # stem of the I, at least 6 pixels tall in the caption's first 3 columns.
  local stem
  stem=$(convert "$work/window.png" -crop "3x13+$((cx + 288))+$((cy + 272))" +repage \
    -fx 'b > 0.5 && r < 0.5 ? 1 : 0' -colorspace Gray -format '%[fx:mean*39]' info:)
  awk -v v="$stem" 'BEGIN { exit !(v >= 6) }' ||
    fail "$2: the group caption \"Island\" lacks its I (found ${stem%.*} blue pixels where the I stands)"
  [ "$failures" != "$before" ] || ok "$2: no caption is cut, and \"Island\" keeps its I"
}
# The title bar's icon is the editor's own: Wine draws the 16 x 16 picture at the bar's left.
check_title_icon() {
  local small=data/icons/hicolor/16x16/apps/org.vandralis.SavegameEditor.png
  if [ ! -f "$small" ]; then
    not_checked+=("the title bar's icon: this tree has no $small to compare it with")
    return
  fi
  eval "$(xdotool getwindowgeometry --shell "$1")"
  # The bar's top left corner; the icon is looked for within it, over the bar's own colour.
  import -window root -crop "24x24+$((X + 1))+$Y" +repage "$work/title-corner.png"
  local bar rmse
  bar=$(convert "$work/title-corner.png" -format '%[pixel:p{2,12}]' info:)
  convert "$small" -background "$bar" -flatten "$work/icon-on-bar.png"
  rmse=$(compare -dissimilarity-threshold 1 -metric RMSE -subimage-search "$work/title-corner.png" \
    "$work/icon-on-bar.png" null: 2>&1 | sed -n 's/^[0-9.]* (\([0-9.e-]*\)).*/\1/p' || true)
  awk -v v="$rmse" 'BEGIN { exit !(v != "" && v < 0.05) }' && ok "the title bar shows the editor's icon" ||
    fail "the title bar's icon is not the editor's (RMSE ${rmse:-?} against $small)"
}

start_editor "$program"
if win=$(wait_window '^Vandralis - Savegame editor 0\.1$'); then
  sleep 1
  client_origin "$win" || fail "slot 1's thumbnail is not where the layout puts it"
  shot main-window-fonts-of-debian-wine
  check_captions "$win" "with the fonts Debian's wine64 gives a new prefix"
  check_title_icon "$win"
else
  fail "the window did not appear for the caption check"
fi
kill "$editor_pid" 2>/dev/null || true
wait_exit "$editor_pid" || true
# Wine's own fonts (fonts-wine: its "MS Sans Serif", a bitmap font like Windows' own, Tahoma):
# Debian's wine64 8.0 does not load them from /usr/share/wine/fonts, so they go where Windows
# keeps fonts, and a new Wine server reads them.
cp /usr/share/wine/fonts/* "$drive_c/windows/Fonts/"
"$wineserver" -k >/dev/null 2>&1 || true
start_editor "$program"
if win=$(wait_window '^Vandralis - Savegame editor 0\.1$'); then
  sleep 1
  client_origin "$win" || fail "slot 1's thumbnail is not where the layout puts it"
  shot main-window-fonts-of-wine
  check_captions "$win" "with Wine's own fonts"
else
  fail "the window did not appear with Wine's own fonts"
fi
kill "$editor_pid" 2>/dev/null || true
wait_exit "$editor_pid" || true

# --- 5. The ANSI code page at the edge: Russian Windows (1251), and a name no code page holds --
# A fresh copy of the editor in C:\$1 answers the first-run prompt with the folder C:\$3\...;
# its Path.dat must then be the file $2 or, when $2 is empty, not exist.
first_run() {
  local copy="$drive_c/$1" expected=$2
  shift 2
  mkdir -p "$copy"
  cp "$exe" "$copy/"
  start_editor "$copy"
  prompt_shot="$(basename "$copy")-folder-chooser"
  answer_folder_prompt "$@" || return 1
  local answer
  answer=$(wait_window '^Vandralis - Savegame editor$') || { fail "$(basename "$copy"): no message after the choice"; return 1; }
  sleep 0.5
  shot "$(basename "$copy")-message"
  press_return_in "$answer"
  wait_exit "$editor_pid" || fail "$(basename "$copy"): the editor did not end after the first run"
  if [ -n "$expected" ]; then
    same_bytes "$copy/Path.dat" "$expected" "$(basename "$copy"): Path.dat holds the folder in the ANSI code page"
  elif [ -e "$copy/Path.dat" ] || [ -e "$appdata/Path.dat" ]; then
    fail "$(basename "$copy"): a Path.dat was written"
  else
    ok "$(basename "$copy"): a folder the code page cannot name is refused, and no Path.dat is written"
  fi
}

# Starts the copy of the editor in $1 again and checks that its window shows the thumbnails of
# the folder its Path.dat names, then ends it; $2 names the case, $3 says what passing shows.
restart_shows_thumbnails() {
  start_editor "$1"
  if win=$(wait_window '^Vandralis - Savegame editor 0\.1$'); then
    sleep 1
    shot "$2-thumbnails"
    client_origin "$win" && ok "$2: $3" || fail "$2: the second start shows no thumbnails"
  else
    fail "$2: the window did not appear on the second start"
  fi
  kill "$editor_pid" 2>/dev/null || true
  wait_exit "$editor_pid" || true
}

russian='Сохранения Vandralis'
mkdir -p "$drive_c/Games/1251"
cp -r "$sample" "$drive_c/Games/1251/$russian"
printf '%s\r\n' "C:\\Games\\1251\\$russian" | iconv -f UTF-8 -t CP1251 >"$work/Path.dat.1251"
(
  # The Windows locale (and ANSI code page) from LC_CTYPE; Wine's own words stay English.
  export LC_ALL='' LC_CTYPE=ru_RU.UTF-8 LC_MESSAGES=en_US.UTF-8
  failures=0
  first_run "Editor 1251" "$work/Path.dat.1251" Games 1251 ""
  # The second start finds the folder through that Path.dat.
  restart_shows_thumbnails "$drive_c/Editor 1251" "code page 1251" \
    "the second start shows the folder's thumbnails"
  exit "$failures"
) || failures=$((failures + $?))

mkdir -p "$drive_c/Games/Omega/Ωmega"
first_run "Editor Omega" "" Games Omega ""

# --- 6. A copy in a folder the user cannot write: Path.dat in the per-user folder -------------
# Wine run as root writes anywhere (root passes every permission check, and Wine does not
# enforce the read-only attribute on folders), so this part runs Wine as the user nobody, in a
# prefix of nobody's own, with the program in a folder that belongs to root.
nobody_prefix=$work/nobody-prefix
nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups
  env HOME="$work/nobody-home" USER=nobody LOGNAME=nobody WINEPREFIX="$nobody_prefix")
as_nobody() { "${nobody[@]}" "$@"; }
mkdir -p "$nobody_prefix" "$work/nobody-home"
chown nobody:nogroup "$nobody_prefix" "$work/nobody-home"
as_nobody "$wineserver" -p >/dev/null 2>&1 </dev/null
as_nobody "$wine" wineboot --init >/dev/null 2>&1 </dev/null
as_nobody "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 </dev/null
installed="$nobody_prefix/drive_c/Program Files/Vandralis"
mkdir -p "$installed" "$nobody_prefix/drive_c/Games"
cp "$exe" "$installed/"
cp -r "$sample" "$nobody_prefix/drive_c/Games/Vandralis"
nobody_appdata="$nobody_prefix/drive_c/users/nobody/AppData/Roaming/vandralis-editor"
printf 'C:\\Games\\Vandralis\r\n' >"$work/Path.dat.nobody"
if as_nobody touch "$installed/probe" 2>/dev/null; then
  fail "per-user folder: nobody can write the program's folder, so nothing is tested"
else
  (
    failures=0
    as_user=("${nobody[@]}")
    start_editor "$installed"
    prompt_shot=read-only-folder-chooser
    if answer_folder_prompt Games ""; then
      thanks=$(wait_window '^Vandralis - Savegame editor$') || fail "read-only folder: no message after the choice"
      sleep 0.5
      shot read-only-thanks
      press_return_in "$thanks"
      wait_exit "$editor_pid" || fail "read-only folder: the editor did not end after the first run"
    fi
    [ ! -e "$installed/Path.dat" ] || fail "read-only folder: a Path.dat appeared beside the .exe"
    same_bytes "$nobody_appdata/Path.dat" "$work/Path.dat.nobody" \
      "read-only folder: Path.dat is in %APPDATA%\\vandralis-editor"
    restart_shows_thumbnails "$installed" "read-only folder" \
      "the second start reads Path.dat from %APPDATA%"
    exit "$failures"
  ) || failures=$((failures + $?))
fi

wine_cannot_show "a console window: Wine opens none for any program started from a shell, so" \
  "only the .exe's header (subsystem 2, Windows GUI) tells that Windows opens none"
wine_cannot_show "the .exe's icon in Explorer and on the taskbar: Wine has neither; the icon" \
  "resource inside the .exe is compared with data/icons instead"
wine_cannot_show "Windows' own look: Wine's shell draws the \"Browse for Folder\" chooser, the title" \
  "bars (with Wine's frame) and the message boxes' frames in its own style"
wine_cannot_show "Windows' fonts: Wine has no Microsoft Sans Serif; its \"MS Sans Serif\" is Wine's" \
  "own bitmap font with Windows' widths, so the bitmap-font fault shows, but the editor's text" \
  "is drawn here in Liberation Sans, not in the font a player's Windows uses"
wine_cannot_show "a folder Windows forbids: Wine as root writes anywhere and Wine has no access" \
  "lists or read-only folders, so the unwritable program folder is a Linux folder owned by" \
  "root, with Wine run as nobody"
wine_cannot_show "every ANSI code page: Wine takes it from the Linux locale; 1252 and 1251 are run," \
  "double-byte ones (932, 936) are not"

echo
if [ ${#wine_gaps[@]} -gt 0 ]; then
  for gap in "${wine_gaps[@]}"; do echo "Wine cannot show: $gap"; done
fi
for gap in "${not_checked[@]}"; do echo "Not checked: $gap"; done
echo "Screenshots: $shots"
if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "All checks passed."
