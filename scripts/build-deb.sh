#!/bin/sh
# Builds the Debian package talv_VERSION_ARCH.deb into the top folder with
# dpkg-buildpackage, from a copy of the tree in WORKDIR (default build-deb/),
# so the tree itself gets nothing but the package: dpkg-buildpackage writes
# beside the source folder and debhelper into it. Then lintian checks it;
# an error fails the build.
#
#     scripts/build-deb.sh [WORKDIR]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORKDIR=${1:-build-deb}
case $WORKDIR in /*) ;; *) WORKDIR=$ROOT/$WORKDIR ;; esac
cd "$ROOT"
version=$(dpkg-parsechangelog -S Version)
cmake_version=$(sed -n 's/^project(talvern VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$version" = "$cmake_version" ] || {
    echo "build-deb: debian/changelog is at $version, CMakeLists.txt at $cmake_version" >&2
    exit 1
}

rm -rf "$WORKDIR"
mkdir -p "$WORKDIR/talv-$version"
# The tree without build folders, packages and version control.
tar -C "$ROOT" --exclude=./.git --exclude='./build*' --exclude='./talv_*' --exclude=./debian/talv \
    --exclude=./debian/.debhelper --exclude='./obj-*' -cf - . | tar -C "$WORKDIR/talv-$version" -xf -
(cd "$WORKDIR/talv-$version" && dpkg-buildpackage -b -us -uc -J"$(nproc 2>/dev/null || echo 2)")

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=talv_${version}_${arch}.deb
rm -f "$ROOT"/talv_*.deb
cp "$WORKDIR/$deb" "$ROOT/$deb"
echo "lintian $deb"
lintian --fail-on error --tag-display-limit 0 "$ROOT/$deb"
echo "built $deb"
