#!/bin/bash
# Rounds of one figure, ours and (with --peer) the peer's interleaved, each with the machine's
# load; then the medians and the median of the rounds' ratios. Run from the repository root
# after `scripts/build.sh release`.
# usage: bash bench/peers/rounds.sh [--peer PEER_DIR] [--rounds N] physics|throughput
#   physics:    physics_step's peer scene, the step alone (rays:0) and with its ten rays, beside
#               the peer's Bullet step (p50_server_step_us) and its whole step (mean_step_us)
#   throughput: net_relay_floor (Cabin's relay and the kernel floor) beside the peer's
#               saturated server (peer_saturate.sh)
# PEER_DIR is a writable copy of ../shared/peers/godot.
set -u
PEER=""; ROUNDS=3
while [ $# -gt 1 ]; do
  case "$1" in
    --peer) PEER=$(cd "$2" && pwd); shift 2 ;;
    --rounds) ROUNDS=$2; shift 2 ;;
    *) break ;;
  esac
done
FIGURE=${1:?physics or throughput}
BENCH=${BENCH:-build/release/bench}
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=$(mktemp -d)
load() { cut -d' ' -f1 /proc/loadavg; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" | head -1; }

ours_physics() {
  "$BENCH/physics_step" --benchmark_filter='PeerScene' --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    python3 -c 'import json,sys
d=json.load(sys.stdin)["benchmarks"]
m={b["run_name"]:b for b in d if b.get("aggregate_name")=="median"}
a, w = m["BM_PhysicsStepPeerScene/rays:0"], m["BM_PhysicsStepPeerScene/rays:1"]
print("step_alone_us=%.1f step_alone_p50_us=%.1f with_rays_us=%.1f" % (a["real_time"], a["p50_step_us"], w["real_time"]))'
}
peer_physics() {
  (cd "$PEER/b2" && sed "s/@ENGINE@/Bullet/" project.godot.in > project.godot &&
   LANG=C.UTF-8 B2_SLEEP=0 timeout 120 godot3-server --path . --fixed-fps 90 2>&1 | grep RESULT | head -1)
}
ours_throughput() {
  "$BENCH/net_relay_floor" --benchmark_format=json 2>/dev/null | python3 -c 'import json,sys
b=json.load(sys.stdin)["benchmarks"][0]
print("cabin_per_s=%.0f floor_per_s=%.0f relay_over_floor=%.3f relay_over_floor_per_cpu_s=%.3f" % (b["cabin_delivered_per_s"], b["floor_packed_per_s"], b["relay_over_floor"], b["relay_over_floor_per_cpu_s"]))' | tail -1
}
peer_throughput() { bash "$HERE/peer_saturate.sh" "$PEER" 100 | tail -1; }

for r in $(seq 1 "$ROUNDS"); do
  echo "round $r load=$(load) ours: $(ours_$FIGURE | tail -1)" | tee -a "$OUT/ours"
  if [ -n "$PEER" ]; then echo "round $r load=$(load) peer: $(peer_$FIGURE)" | tee -a "$OUT/peer"; fi
done
python3 - "$OUT" "$FIGURE" <<'PY'
import re, statistics, sys, os
out, figure = sys.argv[1], sys.argv[2]
def rows(name):
    p = os.path.join(out, name)
    return [dict(re.findall(r'(\w+)=([0-9.]+)', l)) for l in open(p)] if os.path.exists(p) else []
ours, peer = rows("ours"), rows("peer")
med = lambda rs, k: statistics.median(float(r[k]) for r in rs if k in r) if any(k in r for r in rs) else None
print("median load: ours %s, peer %s" % (med(ours, "load"), med(peer, "load")))
if figure == "physics":
    a, a50, w = med(ours, "step_alone_us"), med(ours, "step_alone_p50_us"), med(ours, "with_rays_us")
    print("ours: step alone mean %.1f us, p50 %.1f us; with rays mean %.1f us" % (a, a50, w))
    if peer:
        ps, pm = med(peer, "p50_server_step_us"), med(peer, "mean_step_us")
        ratios = [float(o["step_alone_p50_us"]) / float(p["p50_server_step_us"]) for o, p in zip(ours, peer)]
        print("peer: server step p50 %.1f us, whole step mean %.1f us" % (ps, pm))
        print("step alone p50 / peer server step p50: %.2f (rounds %s; target <= 0.5)" % (statistics.median(ratios), ", ".join("%.2f" % x for x in ratios)))
        print("with rays / peer whole step: %.2f" % (w / pm))
else:
    c, f = med(ours, "cabin_per_s"), med(ours, "floor_per_s")
    print("ours: %.0f/s, kernel floor (packed) %.0f/s, relay/floor %.2f, per relay cpu-second %.2f (target >= 0.7)" % (c, f, med(ours, "relay_over_floor"), med(ours, "relay_over_floor_per_cpu_s")))
    if peer:
        p = med(peer, "best_recv_rate_per_s")
        ratios = [float(o["cabin_per_s"]) / float(q["best_recv_rate_per_s"]) for o, q in zip(ours, peer)]
        print("peer saturated: %.0f/s; ours/peer %.2f (rounds %s; target >= 3)" % (p, statistics.median(ratios), ", ".join("%.2f" % x for x in ratios)))
PY
rm -rf "$OUT"
