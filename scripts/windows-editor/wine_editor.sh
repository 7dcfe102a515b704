# shellcheck shell=bash
# shellcheck disable=SC2034  # the names set here are read by the scenarios that source this
# Sourced by each scenario of the Windows editor's test under Wine (scripts/windows-editor/*.sh,
# run together by scripts/test-windows-editor.sh). It sets up what every scenario needs:
#
#   root, build, exe, cli, sample, shots   the tree, the built .exe files, the sample game
#                                          folder and the folder for screenshots;
#   work                                   a fresh temporary folder, removed at the end;
#   fail, ok, not_checked, finish          the scenario's results; finish prints them and
#                                          exits 0 or 1;
#
# and, after start_display, an Xvfb of the scenario's own with Wine's settings and locales,
# fresh Wine prefixes (make_prefix), the editor started in a Windows folder (start_editor),
# the client area found on screen (client_origin), and answers to the folder prompt and the
# message boxes. The waits, clicks and layout positions come from tests/support/editor_x.sh.
#
# A scenario exits 77 (skipped) only where Wine cannot run at all (not an x86-64 Linux
# machine). WINDOWS_BUILD_DIR overrides the build folder (build-windows).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
# shellcheck source=tests/support/editor_x.sh
. tests/support/editor_x.sh
build=${WINDOWS_BUILD_DIR:-build-windows}
case "$build" in /*) ;; *) build=$root/$build ;; esac
exe=$build/editor/vandralis-editor.exe
cli=$build/editor/vandralis-save.exe
sample=$root/examples/sample-game
shots=$build/screenshots
# The name of the scenario: the script's file name without .sh.
scenario=$(basename "$0" .sh)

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
fail() { echo "FAIL: $scenario: $*" >&2; failures=$((failures + 1)); }
ok() { echo "ok: $scenario: $*"; }
# Checks that have nothing to check in this tree, printed at the end.
not_checked=()
finish() {
  local gap
  for gap in "${not_checked[@]}"; do echo "Not checked: $scenario: $gap"; done
  if [ "$failures" -gt 0 ]; then
    echo "$scenario: $failures check(s) failed" >&2
    exit 1
  fi
  echo "$scenario: all checks passed"
}

mkdir -p "$shots"
rm -f "$shots/$scenario"-*.png
work=$(mktemp -d "${TMPDIR:-/tmp}/vandralis-wine-$scenario.XXXXXX")
chmod 755 "$work"
pids=()
wineservers=()
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
# The command, as an array, that runs a program as another user (empty: this one); the
# wineserver of its prefix is stopped with it at the end.
as_user=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${wineservers[@]}"; do
    "${as_user[@]}" env WINEPREFIX="$p" "$wineserver" -k >/dev/null 2>&1 || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts this scenario's own Xvfb and sets Wine's environment. Without access control (local
# connections only, -nolisten tcp), so that Wine run as the user nobody reaches it too.
start_display() {
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -ac >"$work/display" 2>/dev/null &
  pids+=($!)
  wait_for '[ -s "$work/display" ]' || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
  DISPLAY=:$(cat "$work/display")
  export DISPLAY
  unset WAYLAND_DISPLAY
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine takes the Windows locale, and with it the ANSI code page, from the Linux locale, and
  # names Linux files in that locale's character set. English (code page 1252) and Russian
  # (1251) with UTF-8 file names, built here so that the machine's own locales do not matter,
  # and where the user nobody can read them.
  local l
  mkdir -p "$work/locale"
  for l in en_US ru_RU; do
    localedef -i "$l" -f UTF-8 "$work/locale/$l.UTF-8" >/dev/null 2>&1 ||
      [ -f "$work/locale/$l.UTF-8/LC_CTYPE" ] ||
      { echo "FAIL: cannot build the locale $l" >&2; exit 1; }
  done
  export LOCPATH=$work/locale LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
}

# Makes a fresh Wine prefix at $1, for the user that "${as_user[@]}" runs as: Wine draws the
# windows' frames and title bars itself, as Windows does (no window manager runs here).
make_prefix() {
  mkdir -p "$1"
  wineservers+=("$1")
  "${as_user[@]}" env WINEPREFIX="$1" "$wineserver" -p >/dev/null 2>&1 </dev/null
  "${as_user[@]}" env WINEPREFIX="$1" "$wine" wineboot --init >/dev/null 2>&1 </dev/null
  "${as_user[@]}" env WINEPREFIX="$1" "$wine" reg add 'HKCU\Software\Wine\X11 Driver' \
    /v Decorated /d N /f >/dev/null 2>&1 </dev/null
}

# A screenshot of the whole screen, numbered in the order taken, also from subshells.
shot() {
  local n
  n=$(find "$shots" -name "$scenario-*.png" | wc -l)
  import -window root "$shots/$scenario-$(printf '%02d' $((n + 1)))-${1// /-}.png"
}

# Starts the editor in the Windows folder $1 (a Unix path inside a prefix, WINEPREFIX set);
# sets editor_pid.
start_editor() {
  (cd "$1" && exec "${as_user[@]}" "$wine" "$1/vandralis-editor.exe" >>"$work/editor.log" 2>&1 </dev/null) &
  editor_pid=$!
  pids+=("$editor_pid")
}
# Ends the editor started last.
stop_editor() {
  kill "$editor_pid" 2>/dev/null || true
  wait_exit "$editor_pid" || true
}

# Waits for the window titled $1 (a message box or the chooser: up to $2 s, default 30) and
# for it to be drawn; prints its id.
settled_window() {
  local id
  id=$(wait_window "$1" "${2:-30}") || return 1
  wait_still "$id" || true
  echo "$id"
}

# Presses Enter in the window $1: the pointer onto it (the keyboard follows the pointer where no
# window manager gives the focus), then the key.
press_return_in() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 10))
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key Return
}

# The client area of the editor's window $1 below its menu bar, in the game folder whose
# Run/save is $save: sets cx, cy. Wine draws the frame, the same width on the left, right and
# bottom; the exact place is then found from slot 1's thumbnail, which must lie within 4 pixels
# of where the layout puts it. Fails until the thumbnail is drawn there.
client_origin() {
  local X Y WIDTH HEIGHT border found
  eval "$(xdotool getwindowgeometry --shell "$1")"
  border=$(((WIDTH - client_width) / 2))
  cx=$((X + border))
  cy=$((Y + HEIGHT - border - client_height))
  import -window root -crop "72x72+$((cx + $(thumb_x 0) - 4))+$((cy + $(thumb_y 0) - 4))" +repage \
    "$work/around-slot1.png"
  found=$(compare -metric AE -subimage-search "$work/around-slot1.png" "${save:?}/Slot1.bmp" null: 2>&1 |
    sed -n 's/^0 @ \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  [ -n "$found" ] || return 1
  cx=$((cx + ${found% *} - 4))
  cy=$((cy + ${found#* } - 4))
}
# Waits for the editor's main window and for its thumbnails to be drawn where the layout puts
# them; sets win, cx and cy.
wait_main_window() {
  win=$(wait_window '^Vandralis - Savegame editor 0\.1$') || return 1
  wait_for 'client_origin "$win"'
}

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
# drive, then each folder by typing the start of its name; Enter is OK. Every step waits until
# the tree has drawn it. The screenshot before OK is named $prompt_shot.
prompt_shot=folder-chooser
answer_folder_prompt() {
  local chooser part X Y WIDTH HEIGHT
  chooser=$(settled_window '^Browse for Folder$') || { fail "the folder chooser did not appear"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$chooser")"
  # Into the tree's empty lower part: the tree takes the keyboard, nothing is picked yet.
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT * 3 / 4 - 20)) click 1
  wait_still "$chooser" || true
  after_redraw "$chooser" xdotool key Home || true
  after_redraw "$chooser" xdotool type --delay 50 "My Computer" || true
  # Open it and go to its first drive, C:.
  after_redraw "$chooser" xdotool key Right Right ||
    { fail "the folder chooser did not open My Computer"; return 1; }
  for part in "$@"; do
    # Open the folder and go to its first entry.
    after_redraw "$chooser" xdotool key Right Right ||
      { fail "the folder chooser did not open the folder before \"$part\""; return 1; }
    # An empty part: the folder is the only entry, already selected (xdotool cannot type
    # letters outside ASCII into Wine).
    [ -z "$part" ] || after_redraw "$chooser" xdotool type --delay 50 "$part" || true
  done
  shot "$prompt_shot"
  xdotool key Return
}

# Answers the message that follows the folder prompt (the thanks, or why the folder was
# refused) and waits for the editor to end; $1 names the case for the screenshot. A failure is
# counted (fail) before it returns 1.
answer_first_run_message() {
  local message
  message=$(settled_window '^Vandralis - Savegame editor$') ||
    { fail "$1: no message after the folder was chosen"; return 1; }
  shot "$1-message"
  press_return_in "$message"
  wait_exit "$editor_pid" || fail "$1: the editor did not end after the first run"
}

# Starts the copy of the editor in $1 again and checks that its window shows the thumbnails of
# the folder its Path.dat names (whose Run/save is $save), then ends it; $2 names the case, $3
# says what passing shows.
restart_shows_thumbnails() {
  start_editor "$1"
  if wait_main_window; then
    shot "$2-thumbnails"
    ok "$2: $3"
  else
    shot "$2-no-thumbnails"
    fail "$2: the second start shows no thumbnails"
  fi
  stop_editor
}

# The Windows name of a Unix path under the prefix's drive C: ($drive_c) or anywhere else (Z:).
winpath() {
  case "$1" in
    "${drive_c:?}"/*) local rest=${1#"$drive_c"/}; echo "C:\\${rest//\//\\}" ;;
    *) echo "Z:${1//\//\\}" ;;
  esac
}
# Compares file $1 with file $2 byte for byte; $3 says what is compared.
same_bytes() {
  if cmp -s "$1" "$2"; then ok "$3"; else fail "$3: $(cmp "$1" "$2" 2>&1 | head -n 1)"; fi
}
# Writes Path.dat into the program folder $1 naming the Windows folder $2, in Windows-1252
# with CR LF, as the first run writes it.
write_path_dat() {
  printf '%s\r\n' "$2" | iconv -f UTF-8 -t CP1252 >"$1/Path.dat"
}
