#!/bin/sh
# Installs the Debian packages the build and the tests need, and nothing when
# they are all there already. Runs apt-get through sudo when not root.
set -eu
packages="build-essential cmake pkg-config libgtest-dev libgmock-dev libncurses-dev ncurses-term nlohmann-json3-dev tmux libasound2-dev pulseaudio pulseaudio-utils libasound2-plugins"
missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q || true
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
