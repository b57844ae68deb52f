#!/usr/bin/env bash
# Installs the built game into a scratch prefix, makes its Debian package and
# unpacks it, then makes both trees read-only, as an installation under /usr is.
#   stage.sh BUILD_FOLDER STAGE_FOLDER
set -euo pipefail
build="$1"
stage="$2"
if [[ -e "$stage" ]]; then
    chmod -R u+w "$stage"
    rm -rf "$stage"
fi
mkdir -p "$stage"
cmake --install "$build" --prefix "$stage/prefix" >/dev/null
cpack --config "$build/CPackConfig.cmake" -B "$stage/deb" >/dev/null
dpkg -x "$stage"/deb/zimbrel_*.deb "$stage/root"
chmod -R a-w "$stage/prefix" "$stage/root"
