#!/usr/bin/env bash
# Builds the Debian source package and its two binary packages, zimbrel and
# zimbrel-data, from this tree (as git sees it, with changes not yet committed)
# into build-deb/, and checks them: lintian --pedantic on all three with no tag
# left, a second build in another folder giving the same packages byte for byte,
# and the program and generated data the same as those of the test command's
# ordinary build in build/ (when there is one), the program stripped as the
# package strips it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
top="$PWD"
out="$top/build-deb"
version="$(sed -n '1s/^zimbrel (\(.*\)).*/\1/p' debian/changelog)"
# dpkg-deb brings the packaged files' times down to the change log's, never up:
# a change log dated after the build would leave each build its own times.
if (($(dpkg-parsechangelog -STimestamp) > $(date +%s))); then
    echo "package.sh: debian/changelog's latest entry is dated in the future; the builds would differ" >&2
    exit 1
fi
rm -rf "$out"
mkdir -p "$out"

# One build in a folder of its own: a copy of the tree, built there.
build() {
    local folder="$1"
    mkdir -p "$folder/zimbrel-$version"
    git ls-files -z --cached --others --exclude-standard |
        xargs -0 tar -cf - --no-recursion | tar -xf - -C "$folder/zimbrel-$version"
    (cd "$folder/zimbrel-$version" && dpkg-buildpackage -us -uc -j"$(nproc)" >"$folder/build.log" 2>&1) ||
        { tail -n 40 "$folder/build.log"; echo "package.sh: the build in $folder failed" >&2; exit 1; }
}
build "$out/first"
build "$out/second"

cd "$out/first"
debs=(zimbrel_"$version"_*.deb zimbrel-data_"$version"_all.deb)
lintian --pedantic --info --fail-on error,warning,info,pedantic ./*.changes
echo "lintian --pedantic: no tags"
for deb in "${debs[@]}"; do
    cmp "$deb" "$out/second/$deb"
done
echo "built twice in two folders: the same packages"
cp ./*.deb ./*.dsc ./*.tar.* "$out"

if [[ -x "$top/build/zimbrel" ]]; then
    unpacked="$out/unpacked"
    dpkg -x zimbrel_"$version"_*.deb "$unpacked"
    dpkg -x zimbrel-data_"$version"_all.deb "$unpacked"
    # The package's program carries a link to its debug symbols' file besides.
    objcopy --remove-section=.gnu_debuglink "$unpacked/usr/games/zimbrel" "$out/zimbrel.package"
    strip --remove-section=.comment --remove-section=.note -o "$out/zimbrel.build" "$top/build/zimbrel"
    cmp "$out/zimbrel.package" "$out/zimbrel.build"
    diff -r "$unpacked/usr/share/games/zimbrel" "$top/build/data"
    echo "the package's program and data are those of build/: $(sha256sum <"$out/zimbrel.build" | cut -c1-16)"
fi
