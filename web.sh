#!/usr/bin/env bash
# Builds Zimbrel for the browser and serves the page on this machine only.
#   ./web.sh              installs what is missing, builds, serves on a free loopback port
#   ./web.sh --build-only builds only (the test command uses this)
# The libraries are built once with emcc (web/deps.sh) and kept in ~/.cache/zimbrel-web.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash scripts/setup.sh --web
jobs="${ZIMBREL_WEB_JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The data generators and the art's generated sources run on this machine. As with
# play.sh, a first build folder leaves out the tests and benchmarks, whose tools this
# does not install; one that ./test.sh has set up keeps them.
options=()
[[ -f build/CMakeCache.txt ]] || options=(-DZIMBREL_TESTS=OFF -DZIMBREL_BENCH=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build build -j"$jobs" --target zimbrel_data zimbrel_embedded_art zimbrel_text_glyphs
deps="$(ZIMBREL_WEB_JOBS="$jobs" bash web/deps.sh build-web | tail -1)"
emcmake cmake -S . -B build-web/game -DCMAKE_BUILD_TYPE=Release -DZIMBREL_WEB_DEPS="$deps" \
    -DZIMBREL_WEB_HOST="$PWD/build" >/dev/null
cmake --build build-web/game -j"$jobs" --target zimbrel_page
page="$PWD/build-web/game/page"
[[ "${1:-}" == --build-only ]] && { echo "$page"; exit 0; }
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
echo "Zimbrel in the browser: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port"
