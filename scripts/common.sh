# shellcheck shell=bash
# shellcheck disable=SC2034  # the lists are read by the scripts that source this file
# The Debian packages that test.sh, run.sh and the other scripts install: what the build needs.
# libxxhash-dev: the checksums of restore points (used header-only, so nothing to ship).
# qt6-l10n-tools (lupdate, lrelease) and qt6-tools-dev (their CMake part, qt_add_translations):
# the editor's catalogues; qt6-translations-l10n: Qt's own, whose German the window tests read.
BUILD_PACKAGES=(cmake make g++ pkg-config libxxhash-dev libgtest-dev libgmock-dev googletest
  libbenchmark-dev qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core fonts-liberation
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n)
# A real X server and input events for the end-to-end test; strace to see the calls a save makes;
# a session bus, the accessibility bus and gdbus to read the window as a screen reader does;
# qt6ct for a dark palette; setfacl (acl) and chattr (e2fsprogs) to give a savegame an access
# list and a folder append-only, as a save must cope with; openbox, a window manager, for focus,
# activation and menus as a desktop gives them; valgrind to see damaged pictures decoded
# without reading memory nothing wrote.
E2E_PACKAGES=(xvfb xauth xdotool x11-utils strace imagemagick dbus-daemon dbus-session-bus-common
  at-spi2-core libglib2.0-bin qt6ct acl e2fsprogs openbox valgrind)
# Building and checking the Debian package.
PACKAGING_PACKAGES=(dpkg-dev desktop-file-utils appstream groff-base lintian xz-utils git)
# Checks over the source tree: the shell scripts, and clang-tidy (with run-clang-tidy) over src/.
LINT_PACKAGES=(shellcheck clang-tidy)
