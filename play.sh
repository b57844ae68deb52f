#!/usr/bin/env bash
# Installs what is missing, builds Zimbrel and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target zimbrel
exec ./build/zimbrel
