# The manual page renders without a warning, has the sections a manual
# needs, names the version talv gives, lists exactly the options that
# talv --help lists, and tells every key the player has.
TALV=${1:?usage: sh man_page.sh path/to/talv SOURCE_DIR [PAGE]}
SOURCE=${2:?usage: sh man_page.sh path/to/talv SOURCE_DIR [PAGE]}
PAGE=${4:-$SOURCE/docs/talv.1}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talv-man.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
for tool in man groff; do
    command -v $tool >/dev/null 2>&1 || { echo "SKIP: no $tool (scripts/install-deps.sh installs it)"; exit 77; }
done
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# groff's every warning, and man's own.
groff -ww -z -man "$PAGE" 2>"$WORK/groff.err"
[ -s "$WORK/groff.err" ] && fail "groff -ww warns: $(cat "$WORK/groff.err")"
MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$PAGE" >"$WORK/page" 2>"$WORK/man.err" ||
    fail "man -l does not render the page"
[ -s "$WORK/man.err" ] && fail "man -l warns: $(cat "$WORK/man.err")"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS ENVIRONMENT "EXIT STATUS" FILES EXAMPLES; do
    grep -q "^$section\$" "$WORK/page" || fail "no section $section"
done
version=$("$TALV" --version)
grep -q "^$version " "$WORK/page" || fail "the page is not of $version: $(tail -n 1 "$WORK/page")"

# The options: the first word of each option line of --help, and the tag
# of each item of the page's OPTIONS section.
"$TALV" --help | grep -oE '^  --[a-z-]+' | sed 's/^ *//' | sort -u >"$WORK/help-options"
sed -n '/^OPTIONS$/,/^[A-Z]/p' "$WORK/page" | grep -oE '^       --[a-z-]+' | sed 's/^ *//' | sort -u >"$WORK/page-options"
[ -s "$WORK/help-options" ] || fail "no option found in talv --help"
missing=$(comm -23 "$WORK/help-options" "$WORK/page-options" | tr '\n' ' ')
extra=$(comm -13 "$WORK/help-options" "$WORK/page-options" | tr '\n' ' ')
[ -z "$missing" ] || fail "options of --help missing from the page: $missing"
[ -z "$extra" ] || fail "options of the page that --help does not list: $extra"

grep -q '^       TALV ' "$WORK/page" || fail "ENVIRONMENT does not tell TALV"

# The keys: every key of the help page the player shows (its key column)
# and of the player's key table, each an item of the page's KEYS section.
# The items are read from the page drawn unjustified with wide tags, so
# that a tag is followed by three blanks or stands alone.
sed '/^\.SH KEYS/,/^\.SH /{s/^\.TP$/.TP 40/}; /^\.TH/a .ad l' "$PAGE" >"$WORK/wide.1"
MANWIDTH=100 LC_ALL=C.UTF-8 man -l "$WORK/wide.1" 2>/dev/null | sed -n '/^KEYS$/,/^[A-Z]/p' |
    awk '/^   [^ ]/ { items = 1; next } items && /^       [^ ]/' |
    sed 's/^ *//; s/   .*//; s/ (.*)//; s/, /\n/g' >"$WORK/page-keys"
{
    # Rows 3 to 23: the heading and the empty row hold no key.
    sed -n '/HELP_LINES = {/,/^};/p' "$SOURCE/src/screen/screens.h" | sed -n 's/^    "\(.\{0,13\}\).*/\1/p' |
        sed '1,2d' | tr -s ' ' '\n'
    grep -o '{"[^"]*", &M::' "$SOURCE/src/core/key_commands.cpp" | sed 's/^{"//; s/", &M:://' | sed 's/./&\n/g'
    printf 'A\nE\nD\nEsc\n'  # read before the key table, by the disc keys
} | grep -v '^$' | sort -u >"$WORK/player-keys"
[ "$(wc -l <"$WORK/player-keys")" -gt 40 ] || fail "the keys of the help page and the key table were not found"
while IFS= read -r key; do
    case $key in
        SPACEBAR | " ") key=Space ;;
        CURSOR) key="Cursor keys" ;;
        1-9 | [1-9]) key="1–9" ;;
    esac
    grep -qxF -- "$key" "$WORK/page-keys" || echo "$key"
done <"$WORK/player-keys" | sort -u >"$WORK/untold"
[ -s "$WORK/untold" ] && fail "keys the page's KEYS section does not tell: $(tr '\n' ' ' <"$WORK/untold")"

[ "$failures" = 0 ] || exit 1
echo "PASS"
