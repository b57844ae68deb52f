#!/usr/bin/env bash
# Installs what is missing to build and play, builds Zimbrel and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash scripts/setup.sh
# A first build leaves out the tests and benchmarks, whose tools play.sh does not
# install; a build folder that ./test.sh has set up keeps them.
options=()
[[ -f build/CMakeCache.txt ]] || options=(-DZIMBREL_TESTS=OFF -DZIMBREL_BENCH=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build build -j"$(nproc)" --target zimbrel
exec ./build/zimbrel
