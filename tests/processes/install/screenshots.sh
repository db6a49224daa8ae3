# The README's pictures are the program's: scripts/screenshots.sh run on
# this build draws them again, and they must be the committed ones byte for
# byte. When the screen changes on purpose, `make screenshots` and commit.
TALV=${1:?usage: sh screenshots.sh path/to/talv SOURCE_DIR}
SOURCE=${2:?usage: sh screenshots.sh path/to/talv SOURCE_DIR}
command -v tmux >/dev/null 2>&1 || { echo "SKIP: no tmux"; exit 77; }
/usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "SKIP: no python3-pil (scripts/install-deps.sh installs it)"; exit 77; }
[ -f /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] || { echo "SKIP: no fonts-dejavu-core"; exit 77; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talv-shots-check.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0

if ! sh "$SOURCE/scripts/screenshots.sh" "$TALV" "$WORK" >"$WORK/log" 2>&1; then
    sed 's/^/    /' "$WORK/log"
    echo "FAIL: scripts/screenshots.sh did not draw the pictures"
    exit 1
fi
for shot in main-screen help-page track-list; do
    if ! cmp -s "$WORK/$shot.png" "$SOURCE/docs/screenshots/$shot.png"; then
        echo "FAIL: docs/screenshots/$shot.png is not what the program draws now: make screenshots, look, commit"
        failures=$((failures + 1))
    fi
done

[ "$failures" = 0 ] || exit 1
echo "PASS"
