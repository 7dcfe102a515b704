#!/usr/bin/env bash
# The Windows editor's test under Wine, scenario "the .exe files themselves": the editor is a
# GUI program (Windows opens no console beside it) and vandralis-save a console program, neither
# imports a DLL that Windows lacks, and the editor's icon resource holds each picture of
# data/icons, pixel for pixel. Needs no display.
# shellcheck source=scripts/windows-editor/wine_editor.sh
. "$(dirname "$0")/wine_editor.sh"

objdump=x86_64-w64-mingw32-objdump
subsystem() { "$objdump" -p "$1" | sed -n 's/^Subsystem[[:space:]]*\([0-9a-f]*\).*/\1/p'; }
# 2 is a Windows GUI program, which gets no console window; 3 is a console program.
if [ "$(subsystem "$exe")" = 00000002 ]; then
  ok "vandralis-editor.exe is a GUI program: no console window"
else
  fail "vandralis-editor.exe is not a GUI program (subsystem $(subsystem "$exe")): Windows would open a console beside it"
fi
if [ "$(subsystem "$cli")" = 00000003 ]; then
  ok "vandralis-save.exe is a console program"
else
  fail "vandralis-save.exe is not a console program (subsystem $(subsystem "$cli"))"
fi

# Nothing beside the programs: every DLL they import is Windows' own.
for f in "$exe" "$cli"; do
  foreign=$("$objdump" -p "$f" | sed -n 's/^\tDLL Name: //p' |
    grep -v -i -E '^(api-ms-win-[a-z0-9-]+|advapi32|authz|comdlg32|d3d9|d3d11|dwmapi|dwrite|dxgi|gdi32|imm32|kernel32|msvcrt|netapi32|ole32|oleaut32|setupapi|shcore|shell32|shlwapi|user32|userenv|uxtheme|version|winmm|ws2_32|wtsapi32|bcrypt|crypt32|ntdll)\.dll$' || true)
  if [ -z "$foreign" ]; then
    ok "$(basename "$f") needs no DLL beside it"
  else
    fail "$(basename "$f") needs DLLs that Windows does not have: $foreign"
  fi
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
    before=$failures
    for png in "${icon_pngs[@]}"; do
      size=$(identify -format '%wx%h' "$png")
      found=$(find "$work/icon" -name "exe_*_${size}x*.png" | sort | head -n 1)
      if [ -z "$found" ]; then
        fail "the .exe icon has no $size picture ($png)"
      elif [ "$(compare -metric AE "$png" "$found" null: 2>&1)" != 0 ]; then
        fail "the .exe icon's $size picture differs from $png"
      fi
    done
    [ "$failures" != "$before" ] || ok "the .exe icon holds the ${#icon_pngs[@]} pictures of data/icons"
  fi
fi
finish
