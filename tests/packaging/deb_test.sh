#!/usr/bin/env bash
# Builds the Debian package with CPack, unpacks it into a temporary root with dpkg-deb -x and
# checks what a packager and a user meet: the files in their places, the desktop file, the
# AppStream metainfo and the man page clean under their validators, the dependencies, the
# license, and the unpacked programs running from there.
#
# Usage: deb_test.sh BUILD_DIR SAMPLE_GAME_FOLDER
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
build=$1
sample=$2
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli groff; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack did not build the package"; }
deb=$(ls "$work"/out/vandralis-editor_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = vandralis-editor ] || fail "the package is not vandralis-editor"
dpkg-deb -f "$deb" Description | grep -q 'GPL-3.0-or-later' || fail "the description names no license"

root=$work/root
dpkg-deb -x "$deb" "$root"
id=org.vandralis.SavegameEditor
for file in usr/bin/vandralis-editor usr/bin/vandralis-save usr/share/applications/$id.desktop \
            usr/share/metainfo/$id.metainfo.xml usr/share/man/man1/vandralis-save.1 \
            usr/share/doc/vandralis-editor/copyright usr/share/doc/vandralis-editor/LICENSE \
            usr/share/icons/hicolor/32x32/apps/$id.png usr/share/icons/hicolor/256x256/apps/$id.png; do
  [ -f "$root/$file" ] || fail "the package has no $file"
done
grep -q '^License: GPL-3.0-or-later$' "$root/usr/share/doc/vandralis-editor/copyright" ||
  fail "the copyright file names no GPL-3.0-or-later"

desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
  { cat "$work/as.log"; fail "appstreamcli validate"; }
warnings=$(groff -man -Tutf8 -ww -z "$root/usr/share/man/man1/vandralis-save.1" 2>&1)
[ -z "$warnings" ] || fail "the man page: $warnings"

# The unpacked programs run from there.
[ "$("$root/usr/bin/vandralis-save" --version)" = "vandralis-save 0.1" ] || fail "vandralis-save --version"
"$root/usr/bin/vandralis-save" show "$sample/Run/save/Slot3.n" | grep -q '"charEnergy"' ||
  fail "vandralis-save show"
# Without a display the editor says so in one line and ends, instead of aborting.
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/vandralis-editor" 2>&1)
status=$?
set -e
[ $status -eq 1 ] || fail "the editor without a display exited with $status: $out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "more than one line: $out"
[[ $out == "vandralis-editor: cannot open its window: "* ]] || fail "unexpected message: $out"
echo "package $(basename "$deb"): ok"
