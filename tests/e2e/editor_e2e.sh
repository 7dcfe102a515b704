#!/usr/bin/env bash
# End-to-end: runs the built vandralis-editor under Xvfb and drives it with real X input
# through xdotool: click a thumbnail, type into a field, click Save, then check the script
# and its backup on disk. Then the guard: the game rewrites the savegame between the pick
# and Save, and the question's default answer (Cancel) keeps the game's version.
#
# Usage: editor_e2e.sh EDITOR_BINARY SAMPLE_GAME_FOLDER
# Exits 77 (skipped) when Xvfb or xdotool is missing. Every wait is bounded.
set -euo pipefail

editor=$1
sample=$2
for tool in xvfb-run Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done

if [ -z "${E2E_INSIDE_X:-}" ]; then
  # Re-run this script inside a fresh X server on a free display.
  export E2E_INSIDE_X=1
  exec timeout 120 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi

work=$(mktemp -d)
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

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to 10 s for a window whose title matches $1; prints its id.
wait_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

# Waits up to 10 s for the shell condition $1.
wait_for() {
  for _ in $(seq 100); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

"$work/program/vandralis-editor" &
pid=$!
win=$(wait_window '^Vandralis - Savegame editor 0\.1$') || fail "the window did not appear"
eval "$(xdotool getwindowgeometry --shell "$win")"   # X, Y, WIDTH, HEIGHT
# The client area (528 x 534) lies below the menu bar.
cx=$X
cy=$((Y + HEIGHT - 534))
sleep 0.5

click() {  # click at client coordinates
  xdotool mousemove --sync $((cx + $1)) $((cy + $2)) click 1
  sleep 0.3
}

# imgsave(i) lies in pfsaves (8,8) > picsave (8 + 72*col, 16 + 72*row) > image (0,0) 64 x 64.
thumbnail() { click $((8 + 8 + 72 * ($1 % 7) + 32)) $((8 + 16 + 72 * ($1 / 7) + 32)); }
# txt(1): pfsavegame (8,256) > pfalg (8,16) > txt(1) (64,40), 185 x 19.
objective=(180 322)
# cmdsave: pfsavegame (8,256) > (408,240), 97 x 25.
savebutton=(464 508)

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
