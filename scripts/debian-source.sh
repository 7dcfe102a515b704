# shellcheck shell=bash
# Makes the Debian source package's tree from this source tree: the upstream tarball
# (vandralis-editor_VERSION.orig.tar.xz, the tracked files without debian/, or where this is no
# git clone every file but the build folders) and beside it the unpacked tree with debian/ in
# it. Sourced by scripts/build-debian-package.sh and tests/packaging/deb_source_test.sh.
#
# debian_source_tree SOURCE_DIR OUT_DIR: prints the unpacked tree's path.
debian_source_tree() {
  local source=$1 out=$2
  local version upstream tree tarball
  version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
  upstream=${version%-*}
  tree=$out/vandralis-editor-$upstream
  tarball=$out/vandralis-editor_$upstream.orig.tar.xz
  rm -rf "$tree"
  mkdir -p "$tree"
  if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z -- . ':!debian') |
      (cd "$source" && tar --null -T - -cf -) | tar -xf - -C "$tree"
  else
    tar -C "$source" --exclude='./debian' --exclude='./build*' --exclude='./.git' -cf - . |
      tar -xf - -C "$tree"
  fi
  # The same bytes for the same tree: names sorted, owner and times fixed.
  local epoch
  epoch=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)
  tar -C "$out" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" \
    -cf - "vandralis-editor-$upstream" | xz -9 >"$tarball"
  cp -r "$source/debian" "$tree/debian"
  echo "$tree"
}
