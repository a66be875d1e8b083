#!/bin/bash
# The peer's remote-call throughput with its server saturated: run_b3_multi.sh (one peer server,
# CLIENTS peer client processes) with more clients each time until the server's received rate
# stops rising by 5%, then the best rate and its loss. run_b3_multi.sh and b3multi/ here are
# copies of the peer folder's (../shared/peers/godot); PEER_DIR may name another copy.
# usage: bash peer_saturate.sh [PEER_DIR=.] [BATCH=100] [MAX_CLIENTS=12]
PEER=${1:-$(cd "$(dirname "$0")" && pwd)}
BATCH=${2:-100}
MAX=${3:-12}
[ -f "$PEER/run_b3_multi.sh" ] || { echo "no run_b3_multi.sh in $PEER" >&2; exit 1; }
best=0; best_line=""; prev=0
for n in 1 2 4 6 8 10 12; do
  [ "$n" -le "$MAX" ] || break
  line=$(bash "$PEER/run_b3_multi.sh" "$n" "$BATCH" | grep "RESULT server_multi")
  rate=$(sed -n 's/.*recv_rate_per_s=\([0-9.]*\).*/\1/p' <<<"$line")
  loss=$(sed -n 's/.*loss_pct=\([0-9.]*\).*/\1/p' <<<"$line")
  echo "clients=$n load=$(cut -d' ' -f1 /proc/loadavg) recv_rate_per_s=${rate:-0} loss_pct=${loss:-?}"
  [ -n "$rate" ] || continue
  if awk -v r="$rate" -v b="$best" 'BEGIN{exit !(r>b)}'; then best=$rate; best_line="clients=$n $line"; fi
  # Saturated: another step of clients brought less than 5% more.
  if awk -v r="$rate" -v p="$prev" 'BEGIN{exit !(p>0 && r<p*1.05)}'; then break; fi
  prev=$rate
done
echo "SATURATED best_recv_rate_per_s=$best ($best_line)"
