#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages with debhelper (debian/) in build-package/: the source package
# (lumora_<version>.orig.tar.xz, .debian.tar.xz, .dsc), lumora_<version>-<rev>_<arch>.deb
# and its lumora-dbgsym package, and the .changes file listing them all. Prints the
# .deb's path on the last line.
#
# The build runs in a copy of the files git knows of (committed or not, ignored ones left
# out), as it would in a fresh clone: `dpkg-buildpackage -us -uc`. The upstream tarball
# is that copy without debian/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --build-deps

source_name=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
arch=$(dpkg-architecture -q DEB_HOST_ARCH)

out=build-package
rm -rf "$out"
tree="$out/$source_name-$upstream"
mkdir -p "$tree"
git ls-files -z --cached --others --exclude-standard --deduplicate |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -cf - -T - | tar -xf - -C "$tree"

# The same bytes for the same tree: sorted names, no owners, the changelog's time.
epoch=$(dpkg-parsechangelog -S Timestamp)
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" \
  --exclude="$source_name-$upstream/debian" -C "$out" -cJf \
  "$out/${source_name}_$upstream.orig.tar.xz" "$source_name-$upstream"

(cd "$tree" && nice -n 5 dpkg-buildpackage -us -uc) >&2
echo "$PWD/$out/${source_name}_${version}_$arch.deb"
