#!/usr/bin/env bash
# The simulator's speed counted from process start to exit: every level x difficulty, with and
# without the bot, one fixed seed. Prints game seconds per wall second for each run and the
# slowest. Given a second bulwark-tool, runs both side by side (alternating, so a busy machine
# weighs on both alike), prints both speeds and checks that they report the same battle.
#   tools/sim-speed.sh build/release/bin/bulwark-tool [OTHER-bulwark-tool] [--repeat N]
set -euo pipefail
tool=${1:?usage: sim-speed.sh TOOL [OTHER-TOOL] [--repeat N]}
shift
other=""
repeat=1
while [ $# -gt 0 ]; do
  case "$1" in
    --repeat) repeat=$2; shift 2 ;;
    *) other=$1; shift ;;
  esac
done

# The clock is bash's own (microseconds): reading it starts no process, where a `date` and a pipe
# around the run would add a few milliseconds of their own to a run of 25.
[ -n "${EPOCHREALTIME:-}" ] || { echo "sim-speed.sh: needs bash 5 (EPOCHREALTIME)" >&2; exit 2; }
report=$(mktemp)
trap 'rm -f "$report"' EXIT

# Runs one battle; prints "NANOSECONDS SIM_SECONDS REPORT" (the report without its wall time).
run() {
  local bin=$1; shift
  local t0 t1 out
  t0=${EPOCHREALTIME//[.,]/}
  "$bin" sim "$@" --seed 7 >"$report" 2>/dev/null
  t1=${EPOCHREALTIME//[.,]/}
  out=$(tail -1 "$report")
  local sim
  sim=$(sed -n 's/.*"sim_seconds":\([0-9.]*\).*/\1/p' <<<"$out")
  echo "$(( (t1 - t0) * 1000 )) ${sim:-0} $(sed 's/"wall_seconds":[0-9.]*,//' <<<"$out" | cksum | cut -d' ' -f1)"
}

best() { # the fastest of `repeat` runs: "NANOSECONDS SIM REPORT"
  local bin=$1; shift
  local bestNs="" line
  for _ in $(seq "$repeat"); do
    line=$(run "$bin" "$@")
    if [ -z "$bestNs" ] || [ "${line%% *}" -lt "${bestNs%% *}" ]; then bestNs=$line; fi
  done
  echo "$bestNs"
}

slowest=""
slowestOther=""
mismatch=0
printf '%-28s %10s %10s' "battle" "sim_s" "x_real"
[ -n "$other" ] && printf ' %10s %8s' "x_other" "ratio"
echo
for level in $(seq 1 18); do
  for difficulty in casual tough heroic; do
    for bot in "" --bot; do
      args=(--level "$level" --difficulty "$difficulty" $bot)
      read -r ns sim sum < <(best "$tool" "${args[@]}")
      x=$(awk -v s="$sim" -v n="$ns" 'BEGIN { printf "%.0f", s / (n / 1e9) }')
      printf '%-28s %10s %10s' "$level $difficulty ${bot:-(no bot)}" "$sim" "$x"
      if [ -z "$slowest" ] || [ "$x" -lt "${slowest%% *}" ]; then slowest="$x $level $difficulty ${bot:-no-bot}"; fi
      if [ -n "$other" ]; then
        read -r ns2 sim2 sum2 < <(best "$other" "${args[@]}")
        x2=$(awk -v s="$sim2" -v n="$ns2" 'BEGIN { printf "%.0f", s / (n / 1e9) }')
        printf ' %10s %8s' "$x2" "$(awk -v a="$x" -v b="$x2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')"
        if [ -z "$slowestOther" ] || [ "$x2" -lt "${slowestOther%% *}" ]; then slowestOther="$x2 $level $difficulty ${bot:-no-bot}"; fi
        if [ "$sum" != "$sum2" ]; then printf '  DIFFERENT BATTLE'; mismatch=1; fi
      fi
      echo
    done
  done
done
echo "slowest: ${slowest}x real time"
[ -n "$other" ] && echo "slowest (other): ${slowestOther}x real time"
exit "$mismatch"
