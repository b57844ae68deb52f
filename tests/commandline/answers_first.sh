#!/usr/bin/env bash
# The built game answers --help, --version and a bad option before it touches
# anything: traced, it starts no process or thread, opens no socket (no X
# server, no sound server), opens no file of its data folder nor a sound
# device, and with neither a display nor a runtime folder set it says nothing
# beyond its answer.
#   answers_first.sh GAME
set -euo pipefail
game="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
folder="$(dirname "$game")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0
check() {
    local option="$1" expected="$2"
    local trace="$scratch/trace" out="$scratch/out" err="$scratch/err" code=0
    env -i PATH=/usr/bin:/bin strace -f -qq -o "$trace" \
        -e trace=execve,clone,clone3,fork,vfork,socket,connect,open,openat \
        "$game" "$option" >"$out" 2>"$err" || code=$?
    local problems
    problems="$(grep -E 'execve\(|clone3?\(|fork\(|socket\(|connect\(' "$trace" | tail -n +2 || true)"
    problems+="$(grep -E 'open(at)?\(' "$trace" | grep -F -e "\"$folder/" -e '"/dev/snd' -e '"/tmp/.X11-unix' || true)"
    if [[ "$code" != "$expected" ]]; then
        echo "$option: exit code $code, not $expected"; failed=1
    fi
    if [[ -n "$problems" ]]; then
        echo "$option: touched more than the command line needs:"; echo "$problems"; failed=1
    fi
    if [[ "$expected" == 0 && (! -s "$out" || -s "$err") ]]; then
        echo "$option: answer on the output and nothing on the error stream expected; errors:"; cat "$err"; failed=1
    fi
    if [[ "$expected" != 0 ]] && ! grep -q -e "$option" "$err"; then
        echo "$option: the error stream does not name the option:"; cat "$err"; failed=1
    fi
}
check --help 0
check --version 0
check --no-such-option 2
if ((failed)); then exit 1; fi
echo "--help, --version and a bad option answered before anything else"
