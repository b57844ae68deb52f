#!/bin/bash
# Two games behind two home routers meet by a room code and talk, in network namespaces
# this test makes and removes: a "public" one running mosquitto and coturn from the
# repository's configuration, two routers that masquerade with nftables, and a home
# behind each.
#
#   home1 10.0.1.2 ── 10.0.1.1 router1 198.18.0.11 ─┐
#                                                    ├─ br0 198.18.0.1 public (broker :8883, STUN/TURN :3478)
#   home2 10.0.2.2 ── 10.0.2.1 router2 198.18.0.12 ─┘
#
# Plain masquerade keeps a home's source port towards every destination, so the two
# homes punch a direct path; "masquerade random" gives every destination a new port, so
# a home behind it is reached through the relay only. Each case asserts the path chosen,
# and that the match the two then play keeps equal wells and leaves replays that verify.
# Exit 77 (skipped) where namespaces cannot be made or a server is missing.
#   nat_test.sh TOOL SERVERS_FOLDER MATCHSIM
set -u
tool=$1
servers=$2
matchsim=$3

skip() {
    echo "skipped: $1"
    exit 77
}
find_program() {
    command -v "$1" 2>/dev/null || { [ -x "/usr/sbin/$1" ] && echo "/usr/sbin/$1"; }
}
[ "$(id -u)" = 0 ] || skip "making network namespaces needs root"
for program in ip nft mosquitto turnserver openssl; do
    [ -n "$(find_program $program)" ] || skip "$program is not installed"
done
mosquitto=$(find_program mosquitto)
turnserver=$(find_program turnserver)

tag="zn$$"
spaces=(pub r1 r2 h1 h2)
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    for s in "${spaces[@]}"; do ip netns del "$tag$s" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
in_ns() {
    local space=$1
    shift
    ip netns exec "$tag$space" "$@"
}

ip netns add "${tag}pub" 2>/dev/null || skip "this machine cannot make network namespaces"
for s in r1 r2 h1 h2; do ip netns add "$tag$s" || exit 1; done
for s in "${spaces[@]}"; do in_ns "$s" ip link set lo up; done
ip -n "${tag}pub" link add br0 type bridge
ip -n "${tag}pub" addr add 198.18.0.1/24 dev br0
ip -n "${tag}pub" link set br0 up
for i in 1 2; do
    ip link add "w$i" netns "${tag}r$i" type veth peer name "p$i" netns "${tag}pub" || exit 1
    ip -n "${tag}pub" link set "p$i" master br0 up
    ip -n "${tag}r$i" addr add "198.18.0.1$i/24" dev "w$i"
    ip -n "${tag}r$i" link set "w$i" up
    ip link add "l$i" netns "${tag}r$i" type veth peer name "e$i" netns "${tag}h$i" || exit 1
    ip -n "${tag}r$i" addr add "10.0.$i.1/24" dev "l$i"
    ip -n "${tag}r$i" link set "l$i" up
    ip -n "${tag}h$i" addr add "10.0.$i.2/24" dev "e$i"
    ip -n "${tag}h$i" link set "e$i" up
    ip -n "${tag}h$i" route add default via "10.0.$i.1"
    in_ns "r$i" sysctl -qw net.ipv4.ip_forward=1
done

# The broker's certificate, for its address.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=zimbrel-test-ca -keyout "$work/ca.key" \
    -out "$work/ca.crt" >/dev/null 2>&1 &&
    openssl req -newkey rsa:2048 -nodes -subj /CN=198.18.0.1 -keyout "$work/broker.key" -out "$work/broker.csr" \
        >/dev/null 2>&1 &&
    echo "subjectAltName=IP:198.18.0.1" >"$work/san.ext" &&
    openssl x509 -req -days 2 -in "$work/broker.csr" -CA "$work/ca.crt" -CAkey "$work/ca.key" -CAcreateserial \
        -extfile "$work/san.ext" -out "$work/broker.crt" >/dev/null 2>&1 || exit 1
{
    echo "listener 8883 198.18.0.1"
    echo "certfile $work/broker.crt"
    echo "keyfile $work/broker.key"
    echo "acl_file $servers/mosquitto.acl"
    echo "user $(id -un)"
    echo "log_dest none"
    grep -vE '^(listener|certfile|keyfile|acl_file) ' "$servers/mosquitto.conf"
} >"$work/mosquitto.conf"
in_ns pub "$mosquitto" -c "$work/mosquitto.conf" >/dev/null 2>&1 &
pids+=($!)

# coturn as configured, on the public address, with a test account made now and the
# namespaces' public addresses allowed as peers.
relay_user=zimbrel-test
relay_password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
{
    grep -vE '^syslog' "$servers/turnserver.conf"
    echo "listening-ip=198.18.0.1"
    echo "relay-ip=198.18.0.1"
    echo "allowed-peer-ip=198.18.0.0-198.18.0.255"
    echo "user=$relay_user:$relay_password"
    echo "log-file=$work/turn.log"
    echo "simple-log"
    echo "no-stdout-log"
    echo "pidfile=$work/turn.pid"
    echo "userdb=$work/turndb"
} >"$work/turnserver.conf"
chmod 600 "$work/turnserver.conf"
in_ns pub "$turnserver" -c "$work/turnserver.conf" >/dev/null 2>&1 &
pids+=($!)

for _ in $(seq 100); do
    in_ns pub ss -ltn | grep -q '198.18.0.1:8883' && in_ns pub ss -lun | grep -q '198.18.0.1:3478' && break
    sleep 0.05
done
in_ns pub ss -ltn | grep -q '198.18.0.1:8883' || { echo "mosquitto did not start"; exit 1; }
in_ns pub ss -lun | grep -q '198.18.0.1:3478' || { echo "turnserver did not start"; exit 1; }

export ZIMBREL_TEST_RELAY_USER=$relay_user ZIMBREL_TEST_RELAY_PASSWORD=$relay_password
servers_args=(198.18.0.1:8883 "$work/ca.crt" 198.18.0.1:3478 198.18.0.1:3478)

# A router's NAT: "masquerade" or "masquerade random"; like a home router it drops what
# comes unasked from outside (which then leaves no mapping behind that would make it
# change the port of the home's own next datagram there).
nat() {
    in_ns "r$1" nft flush ruleset
    in_ns "r$1" nft -f - <<EOF
table ip nat {
    chain post {
        type nat hook postrouting priority srcnat;
        oifname "w$1" $2
    }
}
table ip filter {
    chain input {
        type filter hook input priority filter;
        iifname "w$1" ct state new drop
    }
    chain forward {
        type filter hook forward priority filter;
        iifname "w$1" ct state new drop
    }
}
EOF
    in_ns "r$1" conntrack -F >/dev/null 2>&1
}

failures=0
# meet NAME NAT1 NAT2 EXPECTED_PATH
meet() {
    local name=$1 expected=$4
    nat 1 "$2"
    nat 2 "$3"
    : >"$work/host.out"
    in_ns h1 "$tool" host - "${servers_args[@]}" "$work/host.replay" >"$work/host.out" 2>"$work/host.err" &
    local host=$!
    pids+=($host)
    local code=""
    for _ in $(seq 200); do
        code=$(sed -n 's/^code //p' "$work/host.out")
        [ -n "$code" ] && break
        sleep 0.05
    done
    if [ -z "$code" ]; then
        echo "$name: the host got no code"
        cat "$work/host.out" "$work/host.err"
        failures=$((failures + 1))
        return
    fi
    in_ns h2 "$tool" join "$code" "${servers_args[@]}" "$work/join.replay" >"$work/join.out" 2>"$work/join.err"
    wait "$host"
    local path
    path=$(sed -n 's/^path //p' "$work/join.out")
    if [ "$path" != "$expected" ] || ! grep -q '^done' "$work/join.out" || ! grep -q '^done' "$work/host.out" ||
        [ "$(sed -n 's/^path //p' "$work/host.out")" != "$expected" ]; then
        echo "$name: expected a $expected path"
        echo "-- host:" && cat "$work/host.out" "$work/host.err"
        echo "-- joiner:" && cat "$work/join.out" "$work/join.err"
        echo "-- relay:" && grep -iE 'error|denied|forbid|refus|peer' "$work/turn.log" | tail -n 20
        failures=$((failures + 1))
        return
    fi
    for side in host join; do
        if ! "$matchsim" --verify "$work/$side.replay" --no-fps >"$work/$side.verify" 2>&1; then
            echo "$name: the $side's replay does not verify"
            cat "$work/$side.verify"
            failures=$((failures + 1))
            return
        fi
    done
    echo "$name: $path, $(tr '\n' ' ' <"$work/join.out")"
    echo "   replays: $(tail -n 1 "$work/host.verify") / $(tail -n 1 "$work/join.verify")"
    echo "   host: $(grep -v TURN "$work/host.err" | tr '\n' ' ')"
    echo "   joiner: $(grep -v TURN "$work/join.err" | tr '\n' ' ')"
}

meet "two routers that keep ports" "masquerade" "masquerade" direct
meet "the joiner's router gives each destination a new port" "masquerade" "masquerade random" relayed
exit $((failures > 0))
