#!/usr/bin/env bash
# scripts/netfault.sh: a small network of this machine's own for fault tests and benchmarks.
# Each host is a network namespace NET-HOST with eth0 = 10.99.0.N/24 (N: its place in `up`),
# joined to a bridge in the switch namespace NET-sw. Nothing leaves these namespaces.
#
#   up NET HOST...             makes the namespaces and the bridge
#   delay NET HOST MS JITTER   delays both directions of HOST's link by MS +- JITTER ms
#                              (vde_switch --hub and wirefilter; this kernel has no netem)
#   loss NET HOST PERCENT      drops PERCENT % of HOST's UDP datagrams each way, on the switch (nftables)
#   cut NET HOST / heal NET HOST   cuts HOST off from every other host, and mends it
#   exec NET HOST CMD...       runs CMD in HOST's namespace
#   down NET                   ends every process in NET's namespaces and removes them
# NET: up to 10 lower-case letters and digits (a test puts its process id in it); HOST: up to 8.
set -euo pipefail

verb=${1:-}; net=${2:-}
[[ "$net" =~ ^[a-z][a-z0-9]{0,9}$ ]] || { echo "netfault: NET must be 1-10 lower-case letters and digits" >&2; exit 2; }
state=/tmp/cabin-netfault/$net
sw=$net-sw

index_of() {  # the host's number, from the state `up` wrote
  local n
  n=$(awk -v h="$1" '$1 == h { print $2 }' "$state/hosts" 2>/dev/null)
  [ -n "$n" ] || { echo "netfault: no host $1 in $net" >&2; exit 2; }
  echo "$n"
}

host_arg() {
  [[ "$1" =~ ^[a-z][a-z0-9]{0,7}$ ]] || { echo "netfault: HOST must be 1-8 lower-case letters and digits" >&2; exit 2; }
}

number_arg() {
  [[ "$1" =~ ^[0-9]{1,5}$ ]] || { echo "netfault: $2 must be a whole number" >&2; exit 2; }
}

down() {
  local ns pids
  for ns in $(ip netns list 2>/dev/null | awk '{print $1}' | grep -E "^$net-" || true); do
    pids=$(ip netns pids "$ns" 2>/dev/null || true)
    [ -z "$pids" ] || kill -9 $pids 2>/dev/null || true
    ip netns del "$ns" 2>/dev/null || true
  done
  rm -rf "$state"
}

case "$verb" in
  up)
    shift 2
    [ $# -ge 1 ] && [ $# -le 200 ] || { echo "netfault: up NET HOST..." >&2; exit 2; }
    for h in "$@"; do host_arg "$h"; done
    mkdir -p "$state"
    : > "$state/hosts"
    # Half made is removed again.
    trap 'down' ERR
    ip netns add "$sw"
    ip -n "$sw" link set lo up
    ip -n "$sw" link add br0 type bridge
    ip -n "$sw" link set br0 up
    n=0
    for h in "$@"; do
      n=$((n + 1))
      ip netns add "$net-$h"
      ip -n "$net-$h" link set lo up
      ip -n "$sw" link add "v$n" type veth peer name eth0 netns "$net-$h"
      ip -n "$sw" link set "v$n" master br0 up
      ip -n "$net-$h" addr add "10.99.0.$n/24" dev eth0
      ip -n "$net-$h" link set eth0 up
      echo "$h $n" >> "$state/hosts"
    done
    trap - ERR
    ;;
  delay)
    host_arg "${3:-}"; number_arg "${4:-}" MS; number_arg "${5:-}" JITTER
    n=$(index_of "$3")
    # The host's link leaves the network's bridge for one of its own with tap a; tap b joins
    # the network's bridge; the hub and the wire filter between a and b delay both ways.
    ip -n "$sw" link add "d$n" type bridge
    ip -n "$sw" link set "d$n" up
    ip -n "$sw" link set "v$n" nomaster
    ip -n "$sw" link set "v$n" master "d$n"
    ip -n "$sw" tuntap add "a$n" mode tap
    ip -n "$sw" tuntap add "b$n" mode tap
    ip -n "$sw" link set "a$n" master "d$n" up
    ip -n "$sw" link set "b$n" master br0 up
    dir=$state/vde$n
    ip netns exec "$sw" vde_switch --daemon --hub --tap "a$n" --sock "$dir" </dev/null >"$state/vde$n.log" 2>&1
    ip netns exec "$sw" setsid -f sh -c "sleep infinity | wirefilter -v $dir:tap://b$n -d $4+$5" </dev/null >"$state/wirefilter$n.log" 2>&1
    # Until both taps carry traffic (at most 5 s).
    for _ in $(seq 50); do
      if ip -n "$sw" link show "a$n" | grep -q LOWER_UP && ip -n "$sw" link show "b$n" | grep -q LOWER_UP; then exit 0; fi
      sleep 0.1
    done
    echo "netfault: the delay on $3 did not come up (see $state)" >&2
    exit 1
    ;;
  loss)
    host_arg "${3:-}"; number_arg "${4:-}" PERCENT
    n=$(index_of "$3")
    # Dropped on the switch, in both directions, so neither end is told (as on a real link).
    ip netns exec "$sw" nft -f - <<EOF
table bridge cabinloss$n {
  chain forward { type filter hook forward priority 0; policy accept;
    iifname "v$n" ip protocol udp numgen random mod 100 < $4 drop
    oifname "v$n" ip protocol udp numgen random mod 100 < $4 drop
  }
}
EOF
    ;;
  cut)
    host_arg "${3:-}"; n=$(index_of "$3")
    ip netns exec "$sw" nft -f - <<EOF
table bridge cabincut$n {
  chain forward { type filter hook forward priority -10; policy accept; iifname "v$n" drop; oifname "v$n" drop; }
}
EOF
    ;;
  heal)
    host_arg "${3:-}"; n=$(index_of "$3")
    ip netns exec "$sw" nft delete table bridge "cabincut$n"
    ;;
  exec)
    host_arg "${3:-}"; index_of "$3" >/dev/null
    host=$3
    shift 3
    exec ip netns exec "$net-$host" "$@"
    ;;
  down) down ;;
  *) echo "usage: netfault.sh up|delay|loss|cut|heal|exec|down NET ..." >&2; exit 2 ;;
esac
