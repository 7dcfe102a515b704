#!/usr/bin/env bash
# End-to-end: runs the built vandralis-editor under Xvfb and drives it with real X input
# through xdotool:
# 1. click a thumbnail, type into a field, click Save, then check the script and its backup on
#    disk;
# 2. the guard: the game rewrites the savegame between the pick and Save, and the question's
#    default answer (Cancel) keeps the game's version;
# 3. the keyboard alone: Shift+Tab to the thumbnails, the arrow keys, Enter, Tab to a field,
#    type, Shift+Tab to Save and Space;
# 4. restore points: two Saves, then File > Restore points... and the oldest restored by the
#    keyboard, confirmed, give the original savegame back;
# 5. the installed program (cmake --install into a prefix the user cannot write) run by the
#    user nobody: the first run's folder chooser and its thanks, then a restart that shows the
#    window with the game's thumbnails, its settings kept in the user's own folder.
#
# Usage: editor_e2e.sh BUILD_FOLDER SAMPLE_GAME_FOLDER
# Exits 77 (skipped) when Xvfb or xdotool is missing. Every wait is bounded.
set -euo pipefail
# shellcheck source=tests/support/editor_x.sh
. "$(dirname "$0")/../support/editor_x.sh"

build=$1
sample=$2
editor=$build/vandralis-editor
for tool in xvfb-run Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done

if [ -z "${E2E_INSIDE_X:-}" ]; then
  # Re-run this script inside a fresh X server on a free display.
  export E2E_INSIDE_X=1
  # -ac: the user nobody, without the server's cookie, may connect too. -noreset: the editor
  # is restarted with no other client left, and a server resetting then refuses the new one.
  exec timeout 170 xvfb-run -a -s "-screen 0 1024x768x24 -noreset -nolisten tcp -ac" "$0" "$@"
fi

work=$(mktemp -d)
chmod 755 "$work"
# The restore points the saves keep go to the test's own data folder.
export XDG_DATA_HOME=$work/data
# The editor speaks the system's language, or one chosen before: these checks read its English
# texts, whatever the machine's language and whatever its user chose.
export LC_ALL=C.UTF-8 XDG_CONFIG_HOME=$work/config
unset LANGUAGE
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The editor reads Path.dat beside its program file: give it its own program folder.
mkdir -p "$work/program"
cp "$editor" "$work/program/vandralis-editor"
cp -r "$sample" "$work/game"
printf '%s\r\n' "$work/game" > "$work/program/Path.dat"
save=$work/game/Run/save
cp "$save/Slot3.n" "$work/Slot3.original"

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_KEEP:-}" ]; then cp "$work"/*.png "$E2E_KEEP"/ 2>/dev/null || true; fi
  exit 1
}

"$work/program/vandralis-editor" &
pid=$!
win=$(wait_window '^Vandralis - Savegame editor 0\.1$') || fail "the window did not appear"
eval "$(xdotool getwindowgeometry --shell "$win")"   # X, Y, WIDTH, HEIGHT
# The client area lies below the menu bar.
cx=$X
cy=$((Y + HEIGHT - client_height))
sleep 0.5

# 1. Pick slot 3.
thumbnail 2
# 2. Type a new objective.
click "${objective[@]}"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "Reach the lighthouse"
sleep 0.3
# 3. Save.
click "${savebutton[@]}"

# 4. The script holds the typed text, the backup the script as it was.
wait_for 'grep -q "\"__objective\" \"Reach the lighthouse\"" "$save/Slot3.n"' ||
  fail "Slot3.n does not hold the typed objective: $(grep objective "$save/Slot3.n")"
cmp -s "$save/Slot3.bak" "$work/Slot3.original" || fail "Slot3.bak is not the script as it was"
grep -q $'^\\.settimeofday 1020\\.000000\r$' "$save/Slot3.n" || fail "another value changed"
echo "pick, type, Save: ok"

# The guard: the game saves slot 3 after the pick; Save asks, and Cancel (the default) keeps
# the game's savegame and the backup as they are.
thumbnail 2
sed -i 's/Reach the lighthouse/Written by the game/' "$save/Slot3.n"
cp "$save/Slot3.n" "$work/Slot3.bygame"
cp "$save/Slot3.bak" "$work/Slot3.bak.before"
click "${objective[@]}"
xdotool type --delay 20 " again"
click "${savebutton[@]}"
question=$(wait_window '^Vandralis - Savegame editor$') || fail "Save did not ask"
eval "$(xdotool getwindowgeometry --shell "$question")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 10))
xdotool windowfocus --sync "$question" 2>/dev/null || true
xdotool key Return
wait_for '! xdotool search --onlyvisible --name "^Vandralis - Savegame editor\$" >/dev/null 2>&1' ||
  fail "the question did not close"
cmp -s "$save/Slot3.n" "$work/Slot3.bygame" || fail "Cancel wrote over the game's savegame"
cmp -s "$save/Slot3.bak" "$work/Slot3.bak.before" || fail "Cancel touched the backup"
kill -0 "$pid" || fail "the editor ended"
echo "guard, Cancel: ok"

# 3. The keyboard alone. The focus starts on Create backup (Save is still greyed); Shift+Tab
#    wraps round to the thumbnails, which the arrow keys move through.
kill "$pid"
wait "$pid" 2>/dev/null || true
cp "$work/Slot3.original" "$save/Slot3.n"
rm -f "$save/Slot3.bak"
"$work/program/vandralis-editor" &
pid=$!
win=$(wait_window '^Vandralis - Savegame editor 0\.1$') || fail "the window did not come back"
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
sleep 0.5
keys() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.3; }
keys shift+Tab Right Right Return        # slot 3
# From the thumbnail: Save, Create backup, (Load backup is greyed), Time of day, Objective.
keys Tab Tab Tab Tab ctrl+a
xdotool type --delay 20 "Found by keyboard"
sleep 0.3
keys shift+Tab shift+Tab shift+Tab space  # back to Save
wait_for 'grep -q "\"__objective\" \"Found by keyboard\"" "$save/Slot3.n"' ||
  fail "the keyboard did not save: $(grep objective "$save/Slot3.n")"
cmp -s "$save/Slot3.bak" "$work/Slot3.original" || fail "the keyboard save made no backup"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "keyboard pick, edit, Save: ok"

# 4. Two Saves undone: File > Restore points..., the oldest restored by keyboard, and the
#    savegame is the original again, byte for byte.
cp "$work/Slot3.original" "$save/Slot3.n"
rm -f "$save/Slot3.bak"
touch -d '1 hour ago' "$save/Slot3.n"
"$work/program/vandralis-editor" &
pid=$!
win=$(wait_window '^Vandralis - Savegame editor 0\.1$') || fail "the window did not come back"
eval "$(xdotool getwindowgeometry --shell "$win")"
cx=$X
cy=$((Y + HEIGHT - client_height))
sleep 0.5
thumbnail 2
for text in "First save" "Second save"; do
  click "${objective[@]}"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$text"
  sleep 0.3
  click "${savebutton[@]}"
  wait_for 'grep -q "\"__objective\" \"$text\"" "$save/Slot3.n"' || fail "Save of \"$text\" did not land"
done
# The File menu by mouse, in the menu bar above the client area; then the keyboard: Up from
# the bottom passes Close and lands on Restore points...
click 16 -10
keys Up Up Return
dialog=$(wait_window '^Restore points of Slot 3$') || fail "Restore points... did not open its list"
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"
sleep 0.3
import -window root "$work/restore-points.png" 2>/dev/null || true
keys End Return
# The restore is confirmed first; Cancel has the focus, Tab moves it to Restore.
confirm=$(wait_window '^Vandralis - Savegame editor$') || fail "the restore was not confirmed first"
xdotool windowactivate --sync "$confirm" 2>/dev/null || xdotool windowfocus --sync "$confirm"
sleep 0.3
cmp -s "$save/Slot3.n" "$work/Slot3.original" && fail "restored before it was confirmed"
keys Tab space
wait_for 'cmp -s "$save/Slot3.n" "$work/Slot3.original"' ||
  fail "the oldest restore point did not bring the original back: $(grep objective "$save/Slot3.n")"
grep -q "Second save" "$save/Slot3.bak" || fail "the restore made no backup of the second save"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "two Saves, restore the oldest by keyboard: ok"

# 5. The installed program, run by a user who cannot write where it is installed.
if ! command -v setpriv >/dev/null || [ "$(id -u)" -ne 0 ]; then
  echo "SKIP of the installed copy: needs root and setpriv to run it as nobody" >&2
  exit 0
fi
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
chmod -R a-w "$prefix"
home=$work/home
mkdir -p "$home"
game=$work/installed-game
cp -r "$sample" "$game"
chown -R nobody:nogroup "$home" "$game"
as_nobody() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
    env -u XAUTHORITY HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb "$@"
}

as_nobody "$prefix/bin/vandralis-editor" &
pid=$!
chooser=$(wait_window '^Select the dir where u have installed Vandralis') ||
  fail "the installed copy did not ask for the game folder"
xdotool windowactivate --sync "$chooser" 2>/dev/null || xdotool windowfocus --sync "$chooser"
sleep 0.5
import -window root "$work/chooser.png" 2>/dev/null || true
# The chooser's folder field has the focus: type the folder and confirm it.
keys ctrl+a
xdotool type --delay 10 "$game"
keys Return
thanks=$(wait_window '^Vandralis - Savegame editor$') || fail "no thanks after the folder was chosen"
xdotool windowactivate --sync "$thanks" 2>/dev/null || xdotool windowfocus --sync "$thanks"
keys Return
wait_for '! kill -0 "$pid" 2>/dev/null' || fail "the first run did not end"
pid=
stored="$home/.config/vandralis-editor/Path.dat"
[ "$(cat "$stored")" = "$game"$'\r' ] || fail "Path.dat in the user's folder holds: $(cat -A "$stored" 2>&1)"
[ ! -e "$prefix/bin/Path.dat" ] || fail "Path.dat was written beside the installed program"

# The restart shows the window with the game's thumbnails (slot 1's is blue, not the
# placeholder's white), looked at near the thumbnail's corner, clear of its number.
as_nobody "$prefix/bin/vandralis-editor" &
pid=$!
win=$(wait_window '^Vandralis - Savegame editor 0\.1$') || fail "the restart showed no window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
cy=$((Y + HEIGHT - client_height))
import -window root "$work/restart.png"
pixel=$(convert "$work/restart.png" -format "%[pixel:p{$((X + 16 + 4)),$((cy + 24 + 4))}]" info:)
[[ $pixel == "srgb(58,123,213)" ]] || fail "slot 1 shows $pixel, not its thumbnail"
echo "installed copy as nobody: first run, restart, thumbnails: ok"
