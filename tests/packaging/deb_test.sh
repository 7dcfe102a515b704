#!/usr/bin/env bash
# Builds the Debian package with CPack, unpacks it into a temporary root with dpkg-deb -x and
# checks what a packager and a user meet: lintian (-EIL +pedantic) without an error or a
# warning, the same bytes from a second build, the files in their places, the desktop file,
# the AppStream metainfo (both with their German names) and the manual pages clean under their
# validators, the changelog of this version, the dependencies and recommendations, the license,
# and the unpacked programs running from there.
#
# Usage: deb_test.sh BUILD_DIR SOURCE_DIR
# Exits 77 (skipped) when a tool it needs is missing (./test.sh installs them all).
set -euo pipefail
build=$1
source=$2
sample=$source/examples/sample-game
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog desktop-file-validate \
            appstreamcli groff lintian; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# As Debian builds a package: every time stamp in it is the date of the newest changelog entry.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source/data/debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
package() {
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/$1" >"$work/cpack-$1.log" 2>&1 ||
    { cat "$work/cpack-$1.log"; fail "cpack did not build the package"; }
  ls "$work/$1"/vandralis-editor_*.deb
}
deb=$(package first)

# Reproducible: a second build from the same tree, a moment later, gives the same bytes.
sleep 1
again=$(package second)
if ! cmp -s "$deb" "$again"; then
  diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again") >&2 || true
  fail "two builds of the package differ: $(cmp "$deb" "$again" 2>&1)"
fi

# lintian as Debian's archive runs it, and more: no error and no warning. Information tags
# are shown; of them the missing hardening fails as well.
lintian -EIL +pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian reports an error or a warning"; }
if grep -E '^[EW]: |hardening-no-(bindnow|relro|fortify-functions)' "$work/lintian.log"; then
  fail "lintian"
fi
sed 's/^/lintian: /' "$work/lintian.log"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
# Qt's German for its buttons and the file dialog, where a German player installs it.
[[ $(dpkg-deb -f "$deb" Recommends) == *qt6-translations-l10n* ]] ||
  fail "Recommends lacks qt6-translations-l10n: $(dpkg-deb -f "$deb" Recommends)"
[ "$(dpkg-deb -f "$deb" Package)" = vandralis-editor ] || fail "the package is not vandralis-editor"
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "the section is not utils"
dpkg-deb -f "$deb" Description | grep -q 'GPL-3.0-or-later' || fail "the description names no license"
version=$(dpkg-deb -f "$deb" Version)

root=$work/root
dpkg-deb -x "$deb" "$root"
id=org.vandralis.SavegameEditor
doc=$root/usr/share/doc/vandralis-editor
for file in usr/bin/vandralis-editor usr/bin/vandralis-save usr/share/applications/$id.desktop \
            usr/share/metainfo/$id.metainfo.xml usr/share/man/man1/vandralis-save.1.gz \
            usr/share/man/man1/vandralis-editor.1.gz usr/share/doc/vandralis-editor/copyright \
            usr/share/doc/vandralis-editor/changelog.gz usr/share/doc/vandralis-editor/NEWS.md \
            usr/share/doc/vandralis-editor/LICENSE \
            usr/share/icons/hicolor/32x32/apps/$id.png usr/share/icons/hicolor/256x256/apps/$id.png; do
  [ -f "$root/$file" ] || fail "the package has no $file"
done
grep -q '^License: GPL-3.0-or-later$' "$doc/copyright" ||
  fail "the copyright file names no GPL-3.0-or-later"
# The changelog's newest entry is this version, and NEWS.md has a section for it.
zcat "$doc/changelog.gz" >"$work/changelog"
logged=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$logged" = "$version" ] || fail "the changelog's newest entry is $logged, the package $version"
grep -q "^## $version " "$doc/NEWS.md" || fail "NEWS.md has no section for $version"
# The README a package user reads sends them to no build script.
! grep -q 'run\.sh\|test\.sh' "$doc/README.md" ||
  fail "the installed README tells a package user to run a build script"
# ... and every link of it to a file leads to a file the package installs.
while read -r target; do
  [ -e "$doc/${target%%#*}" ] ||
    fail "the installed README links $target, which the package does not install"
done < <(grep -o '](\([^)#h][^)]*\))' "$doc/README.md" | sed 's/^](//; s/)$//')

desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
  { cat "$work/as.log"; fail "appstreamcli validate"; }
grep -q '<screenshot type="default">' "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo shows no screenshot"
# A German desktop names and describes the editor in German.
for key in 'Name[de]=Vandralis Spielstand-Editor' 'GenericName[de]=Spielstand-Editor' 'Comment[de]='; do
  grep -qF "$key" "$root/usr/share/applications/$id.desktop" || fail "the desktop file lacks $key"
done
for element in '<name xml:lang="de">' '<summary xml:lang="de">'; do
  grep -qF "$element" "$root/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo lacks $element"
done
for page in vandralis-save vandralis-editor; do
  warnings=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "the manual page $page(1): $warnings"
  text=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -P-cbou 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" FILES "SEE ALSO"; do
    grep -q "^$section\$" <<<"$text" || fail "the manual page $page(1) has no $section"
  done
done
# What a reader of the manual page sees: one backslash before an escape's name.
grep -qF '(\x1b, \t, U+0085)' <<<"$(zcat "$root/usr/share/man/man1/vandralis-save.1.gz" |
  groff -man -Tutf8 -P-cbou 2>/dev/null)" || fail "vandralis-save(1) does not show \\x1b as it is printed"

# The unpacked programs run from there.
[ "$("$root/usr/bin/vandralis-save" --version)" = "vandralis-save $version" ] ||
  fail "vandralis-save --version"
"$root/usr/bin/vandralis-save" show "$sample/Run/save/Slot3.n" | grep -q '"charEnergy"' ||
  fail "vandralis-save show"
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
[ "$("${nodisplay[@]}" "$root/usr/bin/vandralis-editor" --version)" = "vandralis-editor $version" ] ||
  fail "vandralis-editor --version"
# Without a display the editor says so in one line and ends, instead of aborting.
set +e
out=$("${nodisplay[@]}" "$root/usr/bin/vandralis-editor" 2>&1)
status=$?
set -e
[ $status -eq 1 ] || fail "the editor without a display exited with $status: $out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "more than one line: $out"
[[ $out == "vandralis-editor: cannot open its window: "* ]] || fail "unexpected message: $out"
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed: ok"
