#!/usr/bin/env bash
# Installs the Debian packages that are missing: those listed in scripts/packages.txt
# (building and playing), with --tests also those in scripts/packages-test.txt (the
# tests and benchmarks), and with --web those in scripts/packages-web.txt (the
# browser build and its test: emscripten, Chromium).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lists=("$here/packages.txt")
for option in "$@"; do
    case "$option" in
    --tests) lists+=("$here/packages-test.txt") ;;
    --web) lists+=("$here/packages-web.txt") ;;
    esac
done
missing=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done < <(cat "${lists[@]}")
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [[ $(id -u) -ne 0 ]]; then
        if ! command -v sudo >/dev/null; then
            echo "Installing these needs root: run this as root, or install sudo and allow $(id -un) to use it." >&2
            exit 1
        fi
        sudo_cmd=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
