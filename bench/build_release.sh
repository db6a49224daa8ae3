#!/bin/sh
# Builds talv as it was at a revision, to measure it beside the current one:
# the tree of REV (git archive, so the worktree is left alone) goes into
# DIR/src, is configured as a Release build in DIR/build (with Ninja where
# installed) and only the talv target is built. Prints the path of the
# binary, DIR/build/talv. An existing DIR/build/talv of the same revision is
# used again. Usage: bench/build_release.sh REV DIR
set -eu
rev=${1:?usage: bench/build_release.sh REV DIR}
dir=${2:?usage: bench/build_release.sh REV DIR}
root=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$root" rev-parse --verify "$rev^{commit}")
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
if [ -x "$dir/build/talv" ] && [ "$(cat "$dir/revision" 2>/dev/null)" = "$commit" ]; then
    echo "$dir/build/talv"
    exit 0
fi
rm -rf "$dir/src" "$dir/build" "$dir/revision"
mkdir "$dir/src"
git -C "$root" archive --format=tar "$commit" | tar -x -C "$dir/src"
generator=""
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
# shellcheck disable=SC2086
cmake -S "$dir/src" -B "$dir/build" $generator -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$dir/build" -j "$(nproc 2>/dev/null || echo 2)" --target talv >&2
echo "$commit" >"$dir/revision"
echo "$dir/build/talv"
