#!/usr/bin/env bash
# Builds the Debian packages from the source package in debian/, as a Debian maintainer does
# on Debian 12: installs the build dependencies (apt-get build-dep), makes the upstream
# tarball, builds the source and binary packages with dpkg-buildpackage (tests run without a
# display; the X-driven and packaging tests are left out), and runs lintian -I --pedantic on
# the result, failing on an error or a warning. The packages land in build-debian/
# (DEBIAN_BUILD_DIR overrides it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh dpkg-dev debhelper fakeroot lintian xz-utils git
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get build-dep -y -qq ./

out=$(realpath -m "${DEBIAN_BUILD_DIR:-build-debian}")
mkdir -p "$out"
# shellcheck source=scripts/debian-source.sh
source scripts/debian-source.sh
tree=$(debian_source_tree "$root" "$out")
(cd "$tree" && dpkg-buildpackage -us -uc)
changes=$(ls "$out"/vandralis-editor_*_"$(dpkg --print-architecture)".changes)
lintian -I --pedantic --fail-on error,warning "$changes"
echo "Built: $(cd "$out" && ls ./*.deb ./*.dsc)"
