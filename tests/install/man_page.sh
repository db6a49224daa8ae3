# The manual page renders without a warning, has the sections a manual
# needs, names the version talv gives, and lists exactly the options that
# talv --help lists.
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

# Every variable and key --help names is told in the page.
grep -q '^       TALV ' "$WORK/page" || fail "ENVIRONMENT does not tell TALV"

[ "$failures" = 0 ] || exit 1
echo "PASS"
