#!/bin/sh
# Makes the screenshots of the README: runs the demo in a private 80x25
# tmux window (TERM=tmux-256color, so the 256-colour tier), captures the
# main screen at the moment the clock shows 00:12 of track 1, then the help
# page and the track list, and draws them with scripts/render-screen.py into
# docs/screenshots/main-screen.png, help-page.png and track-list.png (or
# into OUTDIR). The same program draws the same pictures, byte for byte:
# tests/processes/install/screenshots.sh checks the committed ones that way.
#
#     scripts/screenshots.sh [path/to/talv [OUTDIR]]      (default: build/talv)
#
# Installs tmux, python3-pil and fonts-dejavu-core with apt-get when they
# are missing (through sudo when not root).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TALV=${1:-$ROOT/build/talv}
case $TALV in /*) ;; *) TALV=$(pwd)/$TALV ;; esac
[ -x "$TALV" ] || { echo "screenshots: $TALV is not an executable (run make build)" >&2; exit 1; }
OUT=${2:-$ROOT/docs/screenshots}
# The moment of the main-screen picture: track, index, minute, second.
MOMENT="01 01 00 12"

packages="tmux python3-pil fonts-dejavu-core"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q || true
    # shellcheck disable=SC2086
    $sudo apt-get install -y -q --no-install-recommends $missing
fi
# Debian's python3, which python3-pil serves, before any other on the PATH.
PY=""
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c "import PIL" 2>/dev/null; then PY=$candidate; break; fi
done
[ -n "$PY" ] || { echo "screenshots: no python3 with PIL" >&2; exit 1; }
export PYTHONIOENCODING=utf-8

unset TMUX
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talv-shots.XXXXXX")
SOCKET=talv-shots-$$
t() { tmux -L "$SOCKET" -f /dev/null "$@"; }
cleanup() {
    t kill-server >/dev/null 2>&1 || true
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

die() {
    echo "screenshots: $*" >&2
    t capture-pane -t shots -p >&2 2>/dev/null || true
    exit 1
}

# capture: the pane with its colours into $WORK/screen.
capture() { t capture-pane -t shots -p -e -N >"$WORK/screen"; }

# clock: the big-digit clock of $WORK/screen, "track index minute second".
clock() {
    sed "s/$(printf '\033')\[[0-9;:]*m//g" "$WORK/screen" | "$PY" -c '
import sys
glyphs = ["┌─┐│ │└─┘", " ┐  │  ┴ ", "┌─┐┌─┘└──", "┌─┐ ─┤└─┘", "┬ ┌└─┼  ┴",
          "┌─ └─┐──┘", "┌─ ├─┐└─┘", "┌─┐  │  ┴", "┌─┐├─┤└─┘", "┌─┐└─┤ ─┘"]
rows = [(r + " " * 80)[:80] for r in (sys.stdin.read().split("\n") + [""] * 25)[6:9]]
def digit(c):
    shape = "".join(r[c - 1:c + 2] for r in rows)
    return str(glyphs.index(shape)) if shape in glyphs else "?"
print(" ".join(digit(c) + digit(c + 4) for c in (6, 16, 26, 36)))'
}

# until_screen TEST SECONDS WHAT: captures until TEST succeeds.
until_screen() {
    _limit=$(($2 * 50))
    until capture && eval "$1"; do
        _limit=$((_limit - 1))
        [ "$_limit" -gt 0 ] || die "no $3 within $2 s"
        sleep 0.02
    done
}

t new-session -d -s shots -x 80 -y 25 \
    "env -i PATH=/usr/bin:/bin HOME=$WORK TERM=tmux-256color LC_ALL=C.UTF-8 $TALV --demo --speed 2" ||
    die "tmux would not start"

mkdir -p "$OUT"
# The clock shows each second for half a second at this speed, time for
# many captures. The picture is taken when two captures in a row at the
# moment agree, so it is never one caught in the middle of a redraw; a
# moment missed altogether is a failure, not another picture.
# shellcheck disable=SC2016
until_screen '[ "$(clock)" = "$MOMENT" ] && cp "$WORK/screen" "$WORK/before" && capture && cmp -s "$WORK/screen" "$WORK/before"' 20 "steady screen at $MOMENT"
cp "$WORK/screen" "$WORK/main-screen"

# shot KEY TEXT NAME WHAT: presses KEY until the screen shows TEXT (a key
# typed as a play starts, or as a page ends, is dropped, so it goes again),
# then keeps the steady screen as $WORK/NAME.
shot() {
    _tries=10
    while :; do
        t send-keys -t shots "$1"
        _limit=50
        while capture && ! grep -q "$2" "$WORK/screen" && [ "$_limit" -gt 0 ]; do
            sleep 0.02
            _limit=$((_limit - 1))
        done
        [ "$_limit" -gt 0 ] && break
        _tries=$((_tries - 1))
        [ "$_tries" -gt 0 ] || die "$1 does not show the $4"
    done
    # shellcheck disable=SC2016
    until_screen 'cp "$WORK/screen" "$WORK/before" && capture && cmp -s "$WORK/screen" "$WORK/before"' 5 "steady $4"
    cp "$WORK/screen" "$WORK/$3"
}
shot H "Operating Functions" help-page "help page"
shot N "Any key: back" track-list "track list"
t send-keys -t shots Q

for shot in main-screen help-page track-list; do
    "$PY" "$ROOT/scripts/render-screen.py" "$WORK/$shot" "$OUT/$shot.png"
    echo "wrote $OUT/$shot.png"
done
