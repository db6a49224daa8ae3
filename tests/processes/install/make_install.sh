# make install DESTDIR=X PREFIX=/usr puts the player, its manual page and
# the documentation with the example simulations under X/usr, the installed
# player runs, the installed README's links hold; make uninstall takes all
# of it away again.
TALV=${1:?usage: sh make_install.sh path/to/talv SOURCE_DIR BUILD_DIR}
SOURCE=${2:?usage: sh make_install.sh path/to/talv SOURCE_DIR BUILD_DIR}
BUILD=${3:?usage: sh make_install.sh path/to/talv SOURCE_DIR BUILD_DIR}
command -v make >/dev/null 2>&1 || { echo "SKIP: no make"; exit 77; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talv-install.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
ROOT=$WORK/root
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# Not the user's CMAKE_FLAGS or PREFIX: only what the command line says.
unset PREFIX DESTDIR CMAKE_FLAGS MAKEFLAGS MFLAGS

if ! make -C "$SOURCE" --no-print-directory install BUILD="$BUILD" DESTDIR="$ROOT" PREFIX=/usr >"$WORK/install.log" 2>&1; then
    sed 's/^/    /' "$WORK/install.log"
    fail "make install failed"
fi

DOC=$ROOT/usr/share/doc/talv
for file in usr/bin/talv usr/share/man/man1/talv.1 usr/share/doc/talv/README.md \
    usr/share/doc/talv/docs/usage.md usr/share/doc/talv/docs/examples/demo.json \
    usr/share/doc/talv/docs/screenshots/main-screen.png; do
    [ -f "$ROOT/$file" ] || fail "make install did not put $file"
done
[ -x "$ROOT/usr/bin/talv" ] || fail "the installed talv is not executable"
[ "$("$ROOT/usr/bin/talv" --version 2>&1)" = "$("$TALV" --version)" ] || fail "the installed talv is not this one"
# Nothing outside the prefix.
outside=$(cd "$ROOT" && find . ! -type d ! -path './usr/*')
[ -z "$outside" ] || fail "make install wrote outside the prefix: $outside"

# Every example the page names is in the documentation folder and is a
# simulation the installed player takes: without a terminal it gets as far
# as asking for one.
for example in "$SOURCE"/docs/examples/*.json; do
    name=$(basename "$example")
    [ -f "$DOC/docs/examples/$name" ] || { fail "examples/$name not installed"; continue; }
    "$ROOT/usr/bin/talv" --sim "$DOC/docs/examples/$name" </dev/null >/dev/null 2>"$WORK/err"
    grep -q 'must be a terminal' "$WORK/err" || fail "installed examples/$name: $(cat "$WORK/err")"
done
# The installed README's and docs' links to other documentation files hold
# (links into the source tree, such as scripts/ and bench/, are left out).
for page in "$DOC/README.md" "$DOC"/docs/*.md; do
    dir=$(dirname "$page")
    grep -oE '\]\([^)#: ]+' "$page" | sed 's/^](//' | while IFS= read -r link; do
        case $link in *.md | *.png | *.json | */) ;; *) continue ;; esac
        case $link in scripts/* | bench/* | fuzz/* | tests/* | src/* | ../*) continue ;; esac
        [ -e "$dir/$link" ] || echo "$(basename "$page") links to $link"
    done
done >"$WORK/broken"
[ -s "$WORK/broken" ] && fail "installed links that lead nowhere: $(cat "$WORK/broken")"

if ! make -C "$SOURCE" --no-print-directory uninstall BUILD="$BUILD" DESTDIR="$ROOT" PREFIX=/usr >"$WORK/uninstall.log" 2>&1; then
    sed 's/^/    /' "$WORK/uninstall.log"
    fail "make uninstall failed"
fi
left=$(cd "$ROOT" && find . ! -type d)
[ -z "$left" ] || fail "make uninstall left: $left"
[ -d "$DOC" ] && fail "make uninstall left the folder usr/share/doc/talv"

[ "$failures" = 0 ] || exit 1
echo "PASS"
