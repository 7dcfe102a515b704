#!/usr/bin/env bash
# Remakes docs/images/main-window.png, the picture of the editor's window that the README and
# the AppStream metainfo show: the built editor on its own Xvfb, a copy of the sample game
# folder, slot 3 picked with a click, the window (menu bar and client area) captured.
#
# Usage: scripts/make-screenshot.sh [BUILD_FOLDER]   (default build; ./run.sh or ./test.sh
# builds it). The picture carries no time stamps, so an unchanged window gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
case "$build" in /*) ;; *) build=$root/$build ;; esac
out=$root/docs/images/main-window.png

if [ -z "${SCREENSHOT_INSIDE_X:-}" ]; then
  # shellcheck source=scripts/common.sh
  . scripts/common.sh
  scripts/deps.sh "${E2E_PACKAGES[@]}"
  [ -x "$build/vandralis-editor" ] ||
    { echo "$build/vandralis-editor is missing: build it first (./run.sh or ./test.sh)" >&2; exit 1; }
  export SCREENSHOT_INSIDE_X=1
  exec timeout 60 xvfb-run -a -s "-screen 0 1024x768x24 -noreset -nolisten tcp" "$0" "$@"
fi

# shellcheck source=tests/support/editor_x.sh
. tests/support/editor_x.sh
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A program folder of its own, so that the Path.dat written here is not the build folder's.
mkdir -p "$work/program"
cp "$build/vandralis-editor" "$work/program/"
cp -r examples/sample-game "$work/game"
printf '%s\r\n' "$work/game" >"$work/program/Path.dat"

# The picture is of the English window, whatever the machine's language or its user's choice.
env -u LANGUAGE LC_ALL=C.UTF-8 XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  "$work/program/vandralis-editor" &
pid=$!
win=$(wait_window '^Vandralis - Savegame editor 0\.1$') ||
  { echo "the editor's window did not appear" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$win")"
cx=$X
cy=$((Y + HEIGHT - client_height))
wait_still "$win"
# The pick fills the fields and captions the group "Savegame - 3".
after_redraw "$win" thumbnail 2 || { echo "picking slot 3 changed nothing" >&2; exit 1; }
import -window "$win" "$work/window.png"
mkdir -p "$(dirname "$out")"
# Without the time and date chunks ImageMagick adds, so a remake of the same window is the
# same file.
convert "$work/window.png" -strip -define png:exclude-chunks=date,time "$out"
echo "wrote $out ($(identify -format '%wx%h' "$out"))"
