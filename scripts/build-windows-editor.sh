#!/usr/bin/env bash
# Builds the editor for 64-bit Windows on Debian and packs the release zip.
#
#   scripts/build-windows-editor.sh            static Qt (once), the two programs, the zip
#   scripts/build-windows-editor.sh --qt-only  only the static Qt
#   scripts/build-windows-editor.sh --have-qt  exits 0 when the static Qt is already cached
#                                              (prints its folder), 1 otherwise; installs and
#                                              builds nothing
#
# Qt: Debian's qt6-base source package, the same version as the installed Qt host tools
# (moc, rcc, uic come from qt6-base-dev-tools; lupdate and lrelease, which build the editor's
# German catalogue into it, from qt6-l10n-tools and qt6-tools-dev, found through QT_HOST_PATH
# as moc is), configured for MinGW-w64 as a static Release
# build and installed under ${VANDRALIS_QT_CACHE:-$HOME/.cache/vandralis}/, in a folder named
# after the Qt version and a hash of everything that goes into it. The first build takes about
# 40 minutes on two cores; later runs find it and take seconds. The source and the build tree
# stay in that cache folder too, outside the repository.
#
# The programs are linked statically (Qt, and MinGW's C and C++ runtime), so each .exe runs
# with nothing beside it; Qt's own German catalogue (qtbase_de.qm, from Debian's
# qt6-translations-l10n of the same version) goes beside the editor in translations/. Output:
# build-windows/editor/ (the CMake build) and
# build-windows/vandralis-editor-<version>-windows-x86_64.zip.
# QT_BUILD_JOBS (default: the number of cores) and QT_BUILD_NICE (default 10) tune the Qt build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

mode=all
case "${1:-}" in
  "") ;;
  --qt-only) mode=qt ;;
  --have-qt) mode=have ;;
  *) echo "usage: $0 [--qt-only | --have-qt]" >&2; exit 2 ;;
esac

# Prints how long a step took.
step() {
  local name=$1 start=$SECONDS
  shift
  echo "--- $name" >&2
  "$@"
  echo "--- $name: $((SECONDS - start)) s" >&2
}

triple=x86_64-w64-mingw32
# What the static Qt is configured with. The cache key hashes these lines, the toolchain file,
# the compiler's version and the source's version, so a change to any of them builds anew.
qt_options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  # MinGW's libgcc, libstdc++ and winpthread linked into every program built with this Qt.
  -DFEATURE_static_runtime=ON
  # moc, rcc, uic and the rest from Debian's Qt of the same version.
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  # The editor needs Core, Gui and Widgets (and the build asks for Test).
  -DFEATURE_sql=OFF
  -DFEATURE_network=OFF
  -DFEATURE_dbus=OFF
  -DINPUT_opengl=no
  -DFEATURE_opengl=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  # Debian's +dfsg source has no src/3rdparty/wintab.
  -DFEATURE_tabletevent=OFF
  # Nothing of the Linux host may leak in: Qt's bundled libraries, no pkg-config.
  -DFEATURE_pkg_config=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_zstd=OFF
)

qt_cache_root=${VANDRALIS_QT_CACHE:-$HOME/.cache/vandralis}
toolchain=$root/cmake/mingw-w64-x86_64.cmake

# Sets qt_version and qt_dir from what is installed; fails when a package is missing.
qt_key() {
  qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || return 1
  local compiler
  compiler=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null) || return 1
  [ -n "$qt_version" ] && [ -n "$compiler" ] || return 1
  local hash
  hash=$({ printf '%s\n' "${qt_options[@]}" "$compiler"; cat "$toolchain"; } |
    sha256sum | cut -c1-12)
  qt_dir=$qt_cache_root/qt-${qt_version//[^A-Za-z0-9.+-]/_}-mingw64-static-$hash
}

if [ "$mode" = have ]; then
  if qt_key && [ -f "$qt_dir/complete" ]; then
    echo "$qt_dir"
    exit 0
  fi
  exit 1
fi

scripts/deps.sh cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools \
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n dpkg-dev xz-utils perl icoutils zip \
  libxxhash-dev
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
qt_key

# Debian's source packages come from the same archive as the binary ones: a deb-src entry of
# our own beside the system's list, which is left as it is.
ensure_deb_src() {
  if apt-cache showsrc "qt6-base=$qt_version" 2>/dev/null | grep -q '^Package: qt6-base'; then
    return
  fi
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee /etc/apt/sources.list.d/vandralis-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n -e 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list |
      $SUDO tee /etc/apt/sources.list.d/vandralis-deb-src.list >/dev/null
  else
    echo "No Debian sources list found to add a deb-src entry to." >&2
    return 1
  fi
  $SUDO apt-get update -qq
}

fetch_qt_source() {
  ensure_deb_src
  rm -rf "$qt_dir/src"
  mkdir -p "$qt_dir/src"
  # apt-get source unpacks and applies Debian's patches, which Debian's host tools carry too.
  (cd "$qt_dir/src" && apt-get source -qq "qt6-base=$qt_version")
}

configure_qt() {
  local source
  source=$(find "$qt_dir/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  [ -n "$source" ] || { echo "No unpacked qt6-base source in $qt_dir/src" >&2; return 1; }
  # The installed Qt remembers its toolchain file (qt-cmake loads it), so it gets its own copy
  # that outlives this checkout.
  cp "$toolchain" "$qt_dir/toolchain.cmake"
  rm -rf "$qt_dir/build"
  cmake -S "$source" -B "$qt_dir/build" "${qt_options[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$qt_dir/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$qt_dir/install" \
    >"$qt_dir/configure.log" 2>&1 || { tail -n 40 "$qt_dir/configure.log" >&2; return 1; }
}

build_qt() {
  nice -n "${QT_BUILD_NICE:-10}" cmake --build "$qt_dir/build" --parallel "${QT_BUILD_JOBS:-$(nproc)}"
}

install_qt() {
  cmake --install "$qt_dir/build" >"$qt_dir/install.log"
  touch "$qt_dir/complete"
}

# Qt's licence texts and Debian's record of who holds which part, for the release zip.
copy_qt_notices() {
  local source notices=$qt_dir/install/notices
  source=$(find "$qt_dir/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  [ -n "$source" ] || { echo "No qt6-base source in $qt_dir/src for Qt's notices" >&2; return 1; }
  rm -rf "$notices.new"
  mkdir -p "$notices.new"
  cp "$source"/LICENSES/*.txt "$source/debian/copyright" "$notices.new/"
  # Qt's commercial terms do not apply to this build.
  rm -f "$notices.new/LicenseRef-Qt-Commercial.txt"
  mv "$notices.new/copyright" "$notices.new/copyright-qt6-base.txt"
  mv "$notices.new" "$notices"
}

if [ -f "$qt_dir/complete" ]; then
  echo "--- static Qt $qt_version: cached in $qt_dir" >&2
else
  mkdir -p "$qt_dir"
  # One Qt build at a time in this cache folder; a second run waits for the first.
  exec 9>"$qt_dir.lock"
  flock 9
  if [ ! -f "$qt_dir/complete" ]; then
    echo "--- static Qt $qt_version: not cached, building it in $qt_dir (about 40 minutes)" >&2
    qt_start=$SECONDS
    [ -d "$qt_dir/src" ] && [ -f "$qt_dir/src/.fetched" ] ||
      { step "Qt source (apt-get source qt6-base)" fetch_qt_source && touch "$qt_dir/src/.fetched"; }
    [ -f "$qt_dir/build/build.ninja" ] || step "Qt configure" configure_qt
    step "Qt build" build_qt
    step "Qt install" install_qt
    echo "--- static Qt in total: $((SECONDS - qt_start)) s" >&2
  fi
  flock -u 9
fi
[ -d "$qt_dir/install/notices" ] || copy_qt_notices
[ "$mode" = qt ] && exit 0

# The programs, built with that Qt's qt-cmake: it loads the Qt's own copy of the toolchain file,
# which links MinGW's runtime statically.
build=${WINDOWS_BUILD_DIR:-build-windows}
editor_build=$build/editor
build_programs() {
  "$qt_dir/install/bin/qt-cmake" -S . -B "$editor_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVANDRALIS_BUILD_TESTS=OFF >"$build/editor-configure.log" 2>&1 ||
    { tail -n 40 "$build/editor-configure.log" >&2; return 1; }
  cmake --build "$editor_build" --parallel "$(nproc)"
}
mkdir -p "$build"
step "vandralis-editor.exe and vandralis-save.exe" build_programs

# Nothing beside the programs: any DLL they import must be one that Windows itself has.
check_imports() {
  local exe dll bad=0
  for exe in "$editor_build/vandralis-editor.exe" "$editor_build/vandralis-save.exe"; do
    while read -r dll; do
      case "${dll,,}" in
        libstdc++*|libgcc*|libwinpthread*|qt6*|lib*.dll)
          echo "$exe needs $dll, which Windows does not have" >&2
          bad=1 ;;
      esac
    done < <(${triple}-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p')
  done
  return $bad
}
step "the programs need only Windows' own DLLs" check_imports

pack_zip() {
  local version name stage zip
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$editor_build/CMakeCache.txt")
  name=vandralis-editor-${version}-windows-x86_64
  stage=$build/zip/$name
  zip=$root/$build/$name.zip
  rm -rf "$build/zip" "$zip"
  mkdir -p "$stage/licenses"
  # Without their symbols: the editor shrinks from about 38 MB to about 20 MB.
  local exe
  for exe in vandralis-editor.exe vandralis-save.exe; do
    ${triple}-strip -o "$stage/$exe" "$editor_build/$exe"
  done
  cp README.md "$stage/"
  # Qt's German (its buttons, the message boxes' and the wait's Cancel), which a statically
  # linked Qt cannot find anywhere else; the editor's own catalogue is inside the .exe.
  mkdir -p "$stage/translations"
  cp /usr/share/qt6/translations/qtbase_de.qm "$stage/translations/"
  cp /usr/share/doc/qt6-translations-l10n/copyright "$stage/licenses/copyright-qt6-translations.txt"
  # The editor and vandralis-save: GPL-3.0-or-later.
  cp LICENSE "$stage/LICENSE.txt"
  # Linked in: Qt (LGPL-3.0 and the licences of the libraries it bundles) and MinGW-w64's
  # runtime (GCC's runtime library exception, winpthreads).
  cp "$qt_dir/install/notices/"* "$stage/licenses/"
  rm -f "$stage/licenses/LicenseRef-Qt-Commercial.txt"
  cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/copyright-mingw-w64.txt"
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/copyright-gcc-runtime.txt"
  (cd "$build/zip" && zip -q -r -X "$zip" "$name")
  rm -rf "$build/zip"
  echo "$zip: $(stat -c %s "$zip") bytes" >&2
}
step "zip" pack_zip
