#!/usr/bin/env bash
# Runs one validator on the staged installation; exits 77 (skipped) when the
# validator is not installed.
#   validate.sh STAGE_FOLDER desktop|appstream|manpage|lintian
set -euo pipefail
stage="$1"
need() { command -v "$1" >/dev/null || { echo "$1 is not installed"; exit 77; }; }
case "$2" in
desktop)
    need desktop-file-validate
    for entry in "$stage"/prefix/share/applications/*.desktop "$stage"/root/usr/share/applications/*.desktop; do
        desktop-file-validate "$entry"
        echo "$entry: valid"
    done
    ;;
appstream)
    need appstreamcli
    appstreamcli validate --no-net "$stage"/root/usr/share/metainfo/*.metainfo.xml
    ;;
manpage)
    need man
    # Every warning groff and man have about the page, on a terminal 80 columns wide.
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -l "$stage"/root/usr/share/man/man6/zimbrel.6.gz 2>&1 >/dev/null)"
    if [[ -n "$warnings" ]]; then
        echo "$warnings"
        exit 1
    fi
    echo "zimbrel.6: no warnings"
    ;;
lintian)
    need lintian
    lintian --fail-on error,warning --display-info "$stage"/deb/zimbrel_*.deb
    echo "lintian: no errors or warnings"
    ;;
esac
