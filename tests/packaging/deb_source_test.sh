#!/usr/bin/env bash
# The Debian source package: made from the tree as scripts/build-debian-package.sh makes it
# (the upstream tarball and debian/), built with dpkg-source and checked with lintian
# (-I --pedantic) without an error or a warning. Only the source package, so that the suite
# stays quick; scripts/build-debian-package.sh builds and checks the binary package too.
#
# Usage: deb_source_test.sh SOURCE_DIR
# Exits 77 (skipped) when a tool it needs is missing (./test.sh installs them all).
set -euo pipefail
source=$1
for tool in dpkg-source dpkg-parsechangelog lintian xz tar; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=scripts/debian-source.sh
source "$source/scripts/debian-source.sh"
tree=$(debian_source_tree "$source" "$work")
(cd "$work" && dpkg-source -b "$(basename "$tree")") >"$work/dpkg-source.log" 2>&1 ||
  { cat "$work/dpkg-source.log"; fail "dpkg-source did not build the source package"; }
dsc=$(ls "$work"/vandralis-editor_*.dsc)

# What a maintainer and the archive look at first.
grep -q '^Format: 3.0 (quilt)$' "$dsc" || fail "the source package is not 3.0 (quilt)"
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
[[ $version == *-* ]] || fail "the version $version has no Debian revision"
grep -q '^Build-Depends:.*debhelper-compat (= 13)' "$dsc" || fail "no debhelper-compat (= 13)"
grep -Eq '^Build-Depends:.*libgtest-dev <!nocheck>' "$dsc" ||
  fail "the test libraries are not left out under the nocheck profile"
grep -q 'dh \$@ --buildsystem=cmake' "$source/debian/rules" || fail "debian/rules is not dh's"
grep -q 'VANDRALIS_HARDENING=OFF' "$source/debian/rules" ||
  fail "debian/rules does not leave the hardening flags to dpkg-buildflags"

# lintian on the source package: no error, no warning (information and pedantic notes shown).
if ! lintian -I --pedantic --fail-on error,warning "$dsc" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  fail "lintian reports errors or warnings on the source package"
fi
cat "$work/lintian.log"
echo "source package ok: $(basename "$dsc")"
