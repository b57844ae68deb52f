#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_mixer, libopenmpt, pixman,
# libjpeg, SDL2_image, inih) with emcc from Debian's own source packages.
#
# apt is given a private sources list (the machine's Debian archives as deb-src) and a
# private state folder inside the build tree, so the machine's apt configuration is never
# touched. The result is kept outside the clone, keyed by the sources' versions and the
# compiler's, so a second clone, or a second run, builds nothing again:
#   ${XDG_CACHE_HOME:-~/.cache}/zimbrel-web/<key>/
# Prints the folder (with include/ and lib/) on its last line.
#
#   web/deps.sh [build-folder]      (build-web by default)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(mkdir -p "${1:-$here/../build-web}" && cd "${1:-$here/../build-web}" && pwd)"
jobs="${ZIMBREL_WEB_JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
packages=(libsdl2 libsdl2-mixer libopenmpt pixman libjpeg-turbo libsdl2-image)

# --- apt, privately --------------------------------------------------------------
# apt_state FOLDER [SUITES]: a private state for the machine's Debian archives (deb822 or
# one-line form) turned into source entries; SUITES, when given, in place of their own
# suites (and the security archive left out). Sets apt_opts; updates once a day.
apt_state() {
    local dir="$1" suites="${2:-}" f
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/parts" "$dir/prefs"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f "$f" ]] || continue
        if [[ -z "$suites" ]]; then
            sed -nE 's/^[[:space:]]*deb[[:space:]]+(.*debian.*)$/deb-src \1/p' "$f"
        else
            sed -nE "s/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]*debian[^[:space:]]*)[[:space:]]+[^[:space:]]+[[:space:]]+(.*)\$/deb-src \1\2 $suites \3/p" \
                "$f" | grep -v security || true
        fi
    done >"$dir/sources.list"
    rm -f "$dir/parts/"*
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$f" ]] || continue
        # Paragraphs whose URIs name a Debian archive, with their types made deb-src.
        awk -v suites="$suites" 'BEGIN { RS=""; ORS="\n\n" }
            /URIs:[^\n]*debian/ {
                if (suites != "" && /URIs:[^\n]*security/) next
                sub(/Types:[^\n]*/, "Types: deb-src")
                if (suites != "") sub(/Suites:[^\n]*/, "Suites: " suites)
                print
            }' "$f" >"$dir/parts/$(basename "$f")"
    done
    apt_opts=(-q -o "Dir::Etc::SourceList=$dir/sources.list" -o "Dir::Etc::SourceParts=$dir/parts"
        -o "Dir::Etc::Preferences=$dir/prefs/none" -o "Dir::Etc::PreferencesParts=$dir/prefs"
        -o "Dir::State=$dir" -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache"
        -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)")
    # The lists are fetched again once a day, or when the sources changed; lists of the same
    # sources that cannot be refreshed serve on (the archive out of reach for a moment).
    cat "$dir/sources.list" "$dir/parts/"* >"$dir/sources.now" 2>/dev/null || true
    if [[ ! -f "$dir/updated" ]] || [[ -n "$(find "$dir/updated" -mmin +1440)" ]] ||
        ! cmp -s "$dir/sources.now" "$dir/updated"; then
        if apt-get "${apt_opts[@]}" update >"$dir/update.log" 2>&1; then
            mv "$dir/sources.now" "$dir/updated"
        elif cmp -s "$dir/sources.now" "$dir/updated"; then
            echo "web/deps.sh: the archive's lists could not be refreshed; yesterday's serve" >&2
        else
            cat "$dir/update.log" >&2
            exit 1
        fi
    fi
}
newest_source() { # package: its newest source version the private state knows
    apt-cache "${apt_opts[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -1
}
# inih comes from the machine's own release where its archive serves the source, and
# otherwise from the next release's (the archive here serves bookworm's inih 55 without
# its tarball, trixie's 59 whole). Its C interface is the same in both.
inih_release=trixie
apt_state "$build/apt-next" "$inih_release"
inih_next="$(newest_source libinih)"
apt_next_opts=("${apt_opts[@]}")
apt_state "$build/apt"
versions=()
for p in "${packages[@]}"; do
    v="$(newest_source "$p")"
    [[ -n "$v" ]] || { echo "web/deps.sh: no Debian source package $p" >&2; exit 1; }
    versions+=("$p=$v")
done
inih_own="$(newest_source libinih)"
[[ -n "$inih_own$inih_next" ]] || { echo "web/deps.sh: no Debian source package libinih" >&2; exit 1; }
emcc_version="$(emcc --version 2>/dev/null | sed -n '1s/.*) \([0-9.]*\).*/\1/p')"
# The recipe's own number: raise it whenever a library is built differently.
recipe=2
key="$(printf '%s\n' "${versions[@]}" "libinih=$inih_own|$inih_next" "emcc=$emcc_version" "recipe=$recipe" |
    sha256sum | cut -c1-16)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zimbrel-web/$key"
if [[ -f "$cache/done" ]]; then
    echo "$cache"
    exit 0
fi

echo "web/deps.sh: building ${versions[*]} with emcc $emcc_version into $cache" >&2
# A run cut short goes on where it stopped: each library done leaves a stamp.
src="$build/deps-src-$key"
prefix="${cache%/*}/partial-$key"
mkdir -p "$src" "$prefix"
log="$build/deps.log"
: >"$log"
for entry in "${versions[@]}"; do
    [[ -n "$(find "$src" -mindepth 1 -maxdepth 1 -type d -name "${entry%%=*}-[0-9]*")" ]] && continue
    # The Debian patches where the archive has them; the upstream tarball alone where it
    # does not (one archive here lacks pixman's diff).
    if ! (cd "$src" && apt-get "${apt_opts[@]}" source --only-source "$entry" >>"$log" 2>&1); then
        (cd "$src" && rm -f ./*.dsc && apt-get "${apt_opts[@]}" source --only-source --tar-only "$entry" >>"$log" 2>&1) ||
            { tail -20 "$log" >&2; exit 1; }
        p="${entry%%=*}"
        for t in "$src/${p}_"*.orig.tar.*; do tar -xf "$t" -C "$src"; done
        rm -f "$src/${p}_"*.orig.tar.*
    fi
done
dir_of() { find "$src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }
run() { "$@" >>"$log" 2>&1 || { echo "web/deps.sh: failed: $*" >&2; tail -30 "$log" >&2; exit 1; }; }
flags="-O2"
cm=(emcmake cmake -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags")
cmake_build() { # source folder, options...
    local s="$1"; shift
    run "${cm[@]}" -S "$s" -B "$s/web" "$@"
    run cmake --build "$s/web" -j"$jobs"
    run cmake --install "$s/web"
}
# configure-built ones take an i686 host: their scripts know no wasm32.
conf=(emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" --disable-shared --enable-static)

step() { # name, command...: once per cache folder
    local name="$1"; shift
    [[ -f "$prefix/.built-$name" ]] && return 0
    echo "web/deps.sh: $name" >&2
    "$@"
    touch "$prefix/.built-$name"
}
sdl2() { cmake_build "$(dir_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF; }
mixer() {
    cmake_build "$(dir_of libsdl2-mixer)" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
        -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OGG=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_WAVE=ON
}
# Its size check misreads size_t under emcc: wasm32's is stated.
jpeg() {
    cmake_build "$(dir_of libjpeg-turbo)" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_TURBOJPEG=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DHAVE_SIZE_T=TRUE -DSIZE_T=4
}
image() {
    cmake_build "$(dir_of libsdl2-image)" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2IMAGE_SAMPLES=OFF \
        -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF \
        -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_PNG=ON
}
pixman() {
    cd "$(dir_of pixman)"
    run "${conf[@]}" --disable-openmp --disable-loongson-mmi --disable-mmx --disable-sse2 --disable-ssse3 \
        --disable-vmx --disable-arm-simd --disable-arm-neon --disable-arm-iwmmxt --disable-mips-dspr2 \
        --disable-gtk --disable-libpng
    run make -j"$jobs" -C pixman
    run make -C pixman install
    run make install-pkgconfigDATA
    cd - >/dev/null
}
openmpt() {
    cd "$(dir_of libopenmpt)"
    run "${conf[@]}" --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
        --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile --without-pulseaudio \
        --without-portaudio --without-portaudiocpp --without-sndfile --without-flac
    run make -j"$jobs"
    run make install
    cd - >/dev/null
}
# inih first, the one an archive may not serve. Only its C reader, built as Debian builds
# it less the line numbers Debian's build passes to the handler (which the header, and so
# the game, leaves out; a call through a pointer of another type traps in WebAssembly).
inih() {
    if ! (cd "$src" && apt-get "${apt_opts[@]}" source --only-source "libinih=$inih_own" >>"$log" 2>&1) &&
        ! (cd "$src" && rm -rf libinih* && apt-get "${apt_next_opts[@]}" source --only-source "libinih=$inih_next" >>"$log" 2>&1); then
        echo "web/deps.sh: the archive serves neither libinih $inih_own nor $inih_release's $inih_next" >&2
        tail -20 "$log" >&2
        exit 1
    fi
    cd "$(dir_of libinih)"
    mkdir -p "$prefix/lib" "$prefix/include"
    run emcc $flags -Wall -c ini.c -o ini.o
    run emar rcs "$prefix/lib/libinih.a" ini.o
    cp ini.h "$prefix/include/"
    sed -n 's/^libinih (\([^)]*\)).*/libinih=\1/p;q' debian/changelog >"$prefix/inih-version.txt"
    cd - >/dev/null
}
step inih inih
step SDL2 sdl2
step SDL2_mixer mixer
step libjpeg jpeg
step SDL2_image image
step pixman pixman
step libopenmpt openmpt
{ printf '%s\n' "${versions[@]}"; cat "$prefix/inih-version.txt"; echo "emcc=$emcc_version"; } >"$prefix/versions.txt"
rm "$prefix/inih-version.txt"
touch "$prefix/done"
rm -rf "$cache"
mv "$prefix" "$cache"
rm -rf "$src"
echo "$cache"
