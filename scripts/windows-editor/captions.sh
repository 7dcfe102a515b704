#!/usr/bin/env bash
# The Windows editor's test under Wine, scenario "captions and the title bar": with the fonts
# Debian's wine64 gives a new prefix and with Wine's own fonts (fonts-wine), no caption runs
# under the field beside it, and the group caption "Island" keeps its I; the title bar shows
# the editor's icon.
# shellcheck source=scripts/windows-editor/wine_editor.sh
. "$(dirname "$0")/wine_editor.sh"
start_display
prefix=$work/prefix
make_prefix "$prefix"
export WINEPREFIX=$prefix
drive_c=$prefix/drive_c
program="$drive_c/Vandralis Editor"
mkdir -p "$program" "$drive_c/Games"
cp "$exe" "$program/"
cp -r "$sample" "$drive_c/Games/Vandralis"
save=$drive_c/Games/Vandralis/Run/save
write_path_dat "$program" 'C:\Games\Vandralis'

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
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1")"
  # The bar's top left corner; the icon is looked for within it, over the bar's own colour.
  import -window root -crop "24x24+$((X + 1))+$Y" +repage "$work/title-corner.png"
  local bar rmse
  bar=$(convert "$work/title-corner.png" -format '%[pixel:p{2,12}]' info:)
  convert "$small" -background "$bar" -flatten "$work/icon-on-bar.png"
  rmse=$(compare -dissimilarity-threshold 1 -metric RMSE -subimage-search "$work/title-corner.png" \
    "$work/icon-on-bar.png" null: 2>&1 | sed -n 's/^[0-9.]* (\([0-9.e-]*\)).*/\1/p' || true)
  if awk -v v="$rmse" 'BEGIN { exit !(v != "" && v < 0.05) }'; then
    ok "the title bar shows the editor's icon"
  else
    fail "the title bar's icon is not the editor's (RMSE ${rmse:-?} against $small)"
  fi
}

# Starts the editor and checks its captions with the fonts of the prefix as it is; $1 names
# the fonts, $2 the screenshot.
check_with_these_fonts() {
  start_editor "$program"
  if wait_main_window; then
    shot "$2"
    check_captions "$win" "$1"
  else
    shot "$2-no-window"
    fail "$1: the window did not appear with its thumbnails"
  fi
}

check_with_these_fonts "with the fonts Debian's wine64 gives a new prefix" fonts-of-debian-wine
[ -z "${win:-}" ] || check_title_icon "$win"
stop_editor
# Wine's own fonts (fonts-wine: its "MS Sans Serif", a bitmap font like Windows' own, Tahoma):
# Debian's wine64 8.0 does not load them from /usr/share/wine/fonts, so they go where Windows
# keeps fonts, and a new Wine server reads them.
cp /usr/share/wine/fonts/* "$drive_c/windows/Fonts/"
"$wineserver" -k >/dev/null 2>&1 || true
check_with_these_fonts "with Wine's own fonts" fonts-of-wine
stop_editor
finish
