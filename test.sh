#!/usr/bin/env bash
# Installs what is missing, builds Zimbrel (plain and with AddressSanitizer and
# UndefinedBehaviorSanitizer), starts Xvfb when there is no display, and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash scripts/setup.sh --tests
jobs="$(nproc)"

# The browser build and its test, where emscripten and Chromium can be installed. Its
# libraries (built once, then kept in ~/.cache/zimbrel-web) build beside the game's own
# builds and tests; the page itself is built once those are done.
web=""
web_status=0
mkdir -p build-web
if bash scripts/setup.sh --web; then
    web=1
    nice bash web/deps.sh build-web >build-web/deps-run.log 2>&1 &
    deps_pid=$!
else
    echo "test.sh: emscripten or Chromium cannot be installed here; the browser build and its test are left out"
fi

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZIMBREL_SANITIZE=ON -DZIMBREL_TESTS=ON -DZIMBREL_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIMBREL_TESTS=ON -DZIMBREL_BENCH=ON >/dev/null
cmake --build build -j"$jobs"

xvfb_pid=""
cleanup() { if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [[ -z "${DISPLAY:-}" ]]; then
    # A free display number from ZIMBREL_TEST_DISPLAY_BASE on (from 90 when it is not set), as the
    # tests' own X servers take theirs (from 300 when it is not set).
    base="${ZIMBREL_TEST_DISPLAY_BASE:-90}"
    for n in $(seq "$base" $((base + 50))); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        break
    done
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The game lowers its own priority to the lowest; the tests run there too, so
# that the X servers, tools and other tests beside a game do not starve it.
lowest=(nice -n 19)

# The headless rules and kit tests again under the sanitizers.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" \
    "${lowest[@]}" ctest --test-dir build-asan -L unit --output-on-failure -j"$jobs"
# Whole-program tests each run a software renderer with threads of its own, so
# they fare best on a machine that is not saturated: wait a little for one (at
# most ZIMBREL_TEST_WAIT seconds, 120 by default), then run anyway. The tests
# wait for the game's own frames, never for fixed times, so a busy machine
# makes them slower, not wrong.
waited=0
limit="${ZIMBREL_TEST_WAIT:-120}"
while (( waited < limit )); do
    load="$(cut -d' ' -f1 /proc/loadavg)"
    awk -v load="$load" -v jobs="$jobs" 'BEGIN { exit !(load < jobs) }' && break
    (( waited == 0 )) && echo "test.sh: the machine is busy (load $load on $jobs processors); waiting up to ${limit} s"
    sleep 10
    waited=$(( waited + 10 ))
done
(( waited >= limit )) && echo "test.sh: still busy after ${limit} s; running the tests anyway"
if [[ -n "$web" ]]; then
    if ! wait "$deps_pid"; then
        cat build-web/deps-run.log >&2
        echo "test.sh: the browser build's libraries did not build" >&2
        exit 1
    fi
    ./web.sh --build-only >/dev/null
    # Debian's Python, for which python3-selenium is installed.
    "${lowest[@]}" /usr/bin/python3 tests/web/browser_test.py build-web/game/page build build/tests/web/shots ||
        web_status=$?
fi
# Every test, ending on CTest's summary.
"${lowest[@]}" ctest --test-dir build --output-on-failure -j"$jobs"
exit "$web_status"
