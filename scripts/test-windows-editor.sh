#!/usr/bin/env bash
# Runs the Windows editor that scripts/build-windows-editor.sh built under Wine, each scenario
# on an Xvfb and in fresh Wine prefixes of its own, driven with real X input through xdotool as
# a player would, like tests/e2e/editor_e2e.sh does on Linux. The scenarios, one script each in
# scripts/windows-editor/ (each can also be run alone):
#
#   exe-files         the .exe files: a GUI program (no console window), no DLL beside it,
#                     the icon;
#   first-run         the folder prompt, as Wine draws the Windows folder chooser; Path.dat
#                     beside the .exe in the ANSI code page; the restart;
#   save-and-backup   thumbnails, pick, edit, Save with a backup, Load backup and Save again,
#                     the out-of-date guard; every file checked byte for byte;
#   captions          the group captions and field captions not clipped, with two sets of
#                     fonts; the window's icon in the title bar;
#   code-pages        Path.dat in another ANSI code page (1251), and a folder that the code
#                     page cannot name;
#   read-only-folder  a program folder the user cannot write: Path.dat in %APPDATA%.
#
# Usage: scripts/test-windows-editor.sh [SCENARIO...]   (default: all, in the order above)
# Screenshots land in build-windows/screenshots/, named after their scenario. What Wine cannot
# show as Windows would is printed at the end ("Wine cannot show: ..."). Exits 0 when every
# scenario passed, 1 when one failed, 77 (skipped) only where Wine cannot run at all (not an
# x86-64 Linux machine). WINDOWS_BUILD_DIR overrides the build folder (build-windows).
set -euo pipefail
cd "$(dirname "$0")/.."
all=(exe-files first-run save-and-backup captions code-pages read-only-folder)
if [ $# -gt 0 ]; then scenarios=("$@"); else scenarios=("${all[@]}"); fi
for s in "${scenarios[@]}"; do
  [ -x "scripts/windows-editor/$s.sh" ] ||
    { echo "usage: $0 [SCENARIO...]; the scenarios are: ${all[*]}" >&2; exit 2; }
done

failed=()
skipped=0
for s in "${scenarios[@]}"; do
  echo "=== $s"
  status=0
  "scripts/windows-editor/$s.sh" || status=$?
  case $status in
    0) ;;
    77) skipped=$((skipped + 1)) ;;
    *) failed+=("$s") ;;
  esac
done

echo
while IFS= read -r gap; do echo "Wine cannot show: $gap"; done <<'EOF'
a console window: Wine opens none for any program started from a shell, so only the .exe's header (subsystem 2, Windows GUI) tells that Windows opens none
the .exe's icon in Explorer and on the taskbar: Wine has neither; the icon resource inside the .exe is compared with data/icons instead
Windows' own look: Wine's shell draws the "Browse for Folder" chooser, the title bars (with Wine's frame) and the message boxes' frames in its own style
Windows' fonts: Wine has no Microsoft Sans Serif; its "MS Sans Serif" is Wine's own bitmap font with Windows' widths, so the bitmap-font fault shows, but the editor's text is drawn here in Liberation Sans, not in the font a player's Windows uses
a folder Windows forbids: Wine as root writes anywhere and Wine has no access lists or read-only folders, so the unwritable program folder is a Linux folder owned by root, with Wine run as nobody
every ANSI code page: Wine takes it from the Linux locale; 1252 and 1251 are run, double-byte ones (932, 936) are not
EOF
echo "Screenshots: ${WINDOWS_BUILD_DIR:-build-windows}/screenshots"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed: ${failed[*]}" >&2
  exit 1
fi
if [ "$skipped" -eq ${#scenarios[@]} ]; then
  exit 77
fi
echo "All scenarios passed."
