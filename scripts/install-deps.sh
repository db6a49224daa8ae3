#!/bin/sh
# Installs the Debian packages the build and the tests need, and nothing when
# they are all there already. Runs apt-get through sudo when not root.
# With "fuzz": also clang and its runtime libraries (libFuzzer, the
# sanitizers: libclang-rt-dev, for the default clang version), which the
# fuzz harnesses need and the normal build does not. With "bench": also the
# players the sound benchmarks compare against (aplay, mpv, sox, cmus) and
# flac, which encodes their FLAC sheet. With "package": also what `make deb`
# builds and checks the Debian package with (debhelper, dpkg-dev, lintian).
# dbus-daemon, systemd (busctl) and playerctl drive the MPRIS service on a
# session bus of the test's own.
set -eu
packages="build-essential cmake pkg-config libgtest-dev libgmock-dev libncurses-dev libsndfile1-dev libasound2-dev libpulse-dev libcdio-dev libcdio-paranoia-dev ncurses-term nlohmann-json3-dev tmux pulseaudio pulseaudio-utils libasound2-plugins ninja-build groff-base man-db python3-pil fonts-dejavu-core libsystemd-dev dbus-daemon systemd playerctl"
if [ "${1:-}" = fuzz ]; then packages="$packages clang libclang-rt-dev"; fi
if [ "${1:-}" = bench ]; then packages="$packages alsa-utils mpv sox libsox-fmt-pulse cmus flac"; fi
if [ "${1:-}" = package ]; then packages="$packages debhelper dpkg-dev lintian"; fi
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
