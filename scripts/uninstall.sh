#!/bin/sh
# Removes what `make install` put under DESTDIR/PREFIX: installs once more
# into a folder of its own to learn the files, removes each of them, then
# the folders of talv's own that are left empty (share/doc/talv and below;
# bin/ and share/man/ stay).
#
#     scripts/uninstall.sh BUILD PREFIX [DESTDIR]
set -eu
BUILD=${1:?usage: uninstall.sh BUILD PREFIX [DESTDIR]}
PREFIX=${2:?usage: uninstall.sh BUILD PREFIX [DESTDIR]}
DESTDIR=${3:-}
STAGE=$(mktemp -d "${TMPDIR:-/tmp}/talv-uninstall.XXXXXX")
trap 'rm -rf "$STAGE"' EXIT
cmake --build "$BUILD" --target talv >/dev/null
DESTDIR=$STAGE cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
(cd "$STAGE" && find . ! -type d) | while IFS= read -r file; do
    target=$DESTDIR${file#.}
    if [ -e "$target" ] || [ -L "$target" ]; then
        echo "-- Removing: $target"
        rm -f "$target"
    fi
done
# Deepest first, so a folder is empty when its last subfolder has gone.
(cd "$STAGE" && find ".${PREFIX%/}/share/doc/talv" -depth -type d 2>/dev/null) | while IFS= read -r dir; do
    rmdir "$DESTDIR${dir#.}" 2>/dev/null || true
done
