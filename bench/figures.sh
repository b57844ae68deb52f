#!/usr/bin/env bash
# Prints the table of Zimbrel's figures, each measured in this one run against
# its baseline: rules frames per second in each mode (Google Benchmark, one
# core, five repetitions), one typical match frame against one full-screen quad,
# and the whole game under Xvfb against a bare one-quad program (processor,
# frame intervals, peak memory, start-up time), and online play (input delay,
# replays and visible jumps by round trip, bandwidth), then the whole game
# against Debian's flobopuyo, each on an X server of its own, in the same
# rounds. About six minutes.
#   bench/figures.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIMBREL_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target rules_bench match_frame_bench zimbrel_process_bench zimbrel_peer_bench \
    online_bench >/dev/null 2>&1
# The packages only the figures need (the peer game), when missing.
missing=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < bench/packages.txt
if ((${#missing[@]})); then
    root=()
    [[ $(id -u) -ne 0 ]] && root=(sudo)
    "${root[@]}" apt-get update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive "${root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null 2>&1
fi

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

echo "| rules, simulated match frames (both boards, computer against computer) | median | spread (cv) | target |"
echo "|---|---|---|---|"
# The last core, which the shell's own work is least likely to share.
taskset -c "$(( $(nproc) - 1 ))" "$build/bench/rules/rules_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null | awk '
    function modeName(m) { return m == 0 ? "animals and food" : m == 1 ? "water" : "blob" }
    /^RulesFrames\// {
        split($1, part, "[/:_]"); mode = part[3]; difficulty = part[5]; kind = part[6]
        for (i = 2; i <= NF; ++i) if ($i ~ /^frames\/s=/) { v = $i; sub(/^frames\/s=/, "", v); sub(/\/s$/, "", v) }
        key = modeName(mode) ", difficulty " difficulty
        if (kind == "median") { median[key] = v; order[++n] = key }
        if (kind == "cv") cv[key] = v
    }
    END {
        for (i = 1; i <= n; ++i) {
            k = order[i]; value = median[k]; number = value + 0
            if (value ~ /k$/) number *= 1000; else if (value ~ /M$/) number *= 1000000
            printf "| %s | %s frames/s | %s | >= 100k %s |\n", k, value, cv[k], (number >= 100000 ? "met" : "MISSED")
        }
    }'
echo
echo "Drawing (elapsed and processor time of the whole process, rasteriser threads included):"
# A display of its own unless there is one.
if [[ -n "${DISPLAY:-}" ]]; then draw=(); else draw=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp"); fi
for renderer in opengl processor; do
    ZIMBREL_RENDERER=$renderer "${draw[@]}" "$build/bench/match_frame/match_frame_bench" 300 | sed 's/^/    /'
done
echo
"$build/bench/process/zimbrel_process_bench"
echo
echo "Online play (the match's own rules on two machines in virtual time, then 20 s of real play over ENet):"
"$build/bench/online/online_bench" 20
echo
echo "Against the peer (the game and flobopuyo each on an X server of its own, measured over the same rounds):"
"$build/bench/process/zimbrel_peer_bench" 7 2
