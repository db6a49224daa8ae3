# The debian/ folder agrees with the tree: its version is the one talv
# gives, every package it builds with is one scripts/install-deps.sh
# installs (so `make deb` works on a fresh machine), and what it installs
# is what the CMake install rules say (nothing listed by hand to forget).
TALV=${1:?usage: sh debian_package.sh path/to/talv SOURCE_DIR}
SOURCE=${2:?usage: sh debian_package.sh path/to/talv SOURCE_DIR}
command -v dpkg-parsechangelog >/dev/null 2>&1 || { echo "SKIP: no dpkg-parsechangelog (dpkg-dev)"; exit 77; }
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
cd "$SOURCE" || exit 1

version=$(dpkg-parsechangelog -S Version) || fail "debian/changelog does not parse"
[ "talv $version" = "$("$TALV" --version)" ] || fail "debian/changelog is at $version, the player says $("$TALV" --version)"
[ "$(dpkg-parsechangelog -S Source)" = talv ] || fail "debian/changelog is not of the source talv"
[ -x debian/rules ] || fail "debian/rules is not executable"

# Build-Depends, names only, against the packages of install-deps.sh with
# the package group.
deps="$(sed -n 's/^packages="\(.*\)"$/\1/p' scripts/install-deps.sh) $(grep '= package ]' scripts/install-deps.sh | sed 's/.*"\$packages \([^"]*\)".*/\1/')"
[ -n "$deps" ] || fail "no package list found in scripts/install-deps.sh"
sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | sed 's/^Build-Depends://; /^[A-Z]/d' | tr ',' '\n' |
    sed 's/(.*//; s/[[:space:]]//g; /^$/d' | while IFS= read -r dep; do
        case $dep in debhelper-compat) dep=debhelper ;; esac
        case " $deps " in *" $dep "*) ;; *) echo "$dep" ;; esac
    done >"${TMPDIR:-/tmp}/talv-debdeps.$$"
missing=$(tr '\n' ' ' <"${TMPDIR:-/tmp}/talv-debdeps.$$")
rm -f "${TMPDIR:-/tmp}/talv-debdeps.$$"
[ -z "$missing" ] || fail "debian/control builds with packages scripts/install-deps.sh does not install: $missing"

# The package's files come from the install rules, not from lists of its own.
for list in install docs manpages examples dirs; do
    [ -e "debian/$list" ] || [ -e "debian/talv.$list" ] && fail "debian/ lists files itself ($list); the CMake install rules should"
done

[ "$failures" = 0 ] || exit 1
echo "PASS"
