#!/usr/bin/env bash
# Memory over a long session: plays one game process for MINUTES and prints its memory every
# INTERVAL seconds (resident, malloc'd, texture pixels), then the level after the first minute,
# the end and the growth in per cent. Exits 1 when resident memory ends (or peaks) more than
# 10 % above the first minute's level.
#   tools/memory-soak.sh [--minutes M] [--interval S] [--seed N] [--rounds 20-200] [--bin DIR] window|monkey|rounds
# window: level 9 made endless (its kill target and escapes out of reach, gold for every build)
#   in the offscreen window at real time, 36 turrets of every kind sold, rebuilt and upgraded
#   every ten minutes (tests/fixtures/plans/level9_hour.txt).
# monkey: random input headless from the start screen (bulwark --monkey), MINUTES of game clock
#   at fixed 1/60 s steps (as fast as the machine goes); the game's own quit opens the main menu
#   again, so it stays one process.
# rounds: what a long battle keeps per round: a copy of level 18 with R rounds (default 200, its
#   own twenty again and again; escapes out of reach) played headless at speed 3 with turrets on
#   every other tile the game lets it build on (43); prints the memory at every tenth round and the
#   growth per round from the tenth to the last. Exits 1 above 16 KB a round.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
minutes=30 interval=10 seed=1 rounds=200 bin="$here/build/release/bin" mode=""
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --interval) interval=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    window|monkey|rounds) mode=$1; shift ;;
    *) echo "usage: memory-soak.sh [--minutes M] [--interval S] [--seed N] [--rounds R] [--bin DIR] window|monkey|rounds" >&2
       exit 2 ;;
  esac
done
[ -n "$mode" ] || { echo "memory-soak.sh: say window, monkey or rounds" >&2; exit 2; }
frames=$((minutes * 3600))
saves=$(mktemp -d)
trap 'rm -rf "$saves"' EXIT

if [ "$mode" = rounds ]; then
  # A level file holds at most 200 rounds.
  [ "$rounds" -ge 20 ] && [ "$rounds" -le 200 ] || { echo "memory-soak.sh: --rounds is 20 to 200" >&2; exit 2; }
  assets="$bin/../assets"
  [ -d "$assets/level" ] || assets="$bin/../share/bulwark"
  level="$saves/data/level/level18"
  mkdir -p "$level"
  sed -e "s/\"round\": *[0-9]*/\"round\": $rounds/" -e 's/"escape": *[0-9]*/"escape": 100000000/' \
      -e 's/"startgold": *[0-9]*/"startgold": 10000000/' "$assets/level/level18/level18.json" > "$level/level18.json"
  for r in $(seq 1 "$rounds"); do
    cp "$assets/level/level18/level18_round$(( (r - 1) % 20 + 1 ))_Casual.json" "$level/level18_round${r}_Casual.json"
  done
  plan="$saves/plan.txt"
  { for col in $(seq 0 2 25); do for row in $(seq 0 2 14); do echo "0 build $(( 7 + (col + row) % 12 )) $col $row"; done; done
    echo "0 speed 3"; } > "$plan"
  "$bin/bulwark-tool" save set --save-dir "$saves" 3 2147483647 >/dev/null
  # Rounds last under two minutes of game clock; at speed 3 that is 40 s of frames.
  "$bin/bulwark" --headless --battle 18:casual --data-dir "$saves/data" --plan "$plan" --save-dir "$saves" \
      --frames $(( rounds * 2400 + 3600 )) --memory-log 1 --trace-events --log-level error 2>&1 |
    awk -v last="$rounds" '
      /^memory: t=/ { line = $0; sub(/^memory: /, "", line); for (i = 2; i <= NF; i++) { split($i, kv, "="); m[kv[1]] = kv[2] } }
      /^event: nextRound$/ {
        round++
        if (round % 10 == 0) print "round " round ": " line
        # The slope of malloc'\''d and resident memory over the rounds from the tenth: what a round
        # leaves behind, without the enemies that happen to be alive at one sample.
        if (round >= 10) { n++; sx += round; sxx += round * round; sh += m["heap_mb"]; sxh += round * m["heap_mb"]
                           sr += m["rss_mb"]; sxr += round * m["rss_mb"] }
        if (round >= last) { exit }
      }
      END {
        if (n < 10) { print "memory-soak: rounds: only " round + 0 " rounds played"; exit 1 }
        d = n * sxx - sx * sx
        kb = (n * sxh - sx * sh) / d * 1024
        printf "memory-soak: rounds: %.1f KB malloc'\''d a round, %.1f KB resident a round (rounds 10 to %d)\n",
               kb, (n * sxr - sx * sr) / d * 1024, round
        exit kb > 16
      }'
  exit $?
fi

case "$mode" in
  window)
    # Every lesson counts as done: the soak is the battle, not the tutorial's pauses.
    "$bin/bulwark-tool" save set --save-dir "$saves" 3 2147483647 >/dev/null
    out=$(SDL_VIDEODRIVER=offscreen "$bin/bulwark" --battle 9:tough --data-dir "$here/tools/memory-soak" \
          --plan "$here/tests/fixtures/plans/level9_hour.txt" --save-dir "$saves" --real-time --frames "$frames" \
          --memory-log "$interval" --log-level warn 2>&1)
    ;;
  monkey)
    out=$("$bin/bulwark" --headless --monkey "$seed" --stay-open --frames "$frames" --memory-log "$interval" \
          --save-dir "$saves" --log-level error 2>&1)
    ;;
esac
printf '%s\n' "$out" | grep '^memory: t=' || true
summary=$(printf '%s\n' "$out" | grep '^memory: level_t=' | tail -1)
if [ -z "$summary" ]; then
  echo "memory-soak: the game printed no summary"
  printf '%s\n' "$out" | tail -20
  exit 1
fi
echo "$summary"
growth=$(sed -n 's/.* rss_growth_pct=\([-0-9.]*\).*/\1/p' <<<"$summary")
peak=$(sed -n 's/.* rss_peak_growth_pct=\([-0-9.]*\).*/\1/p' <<<"$summary")
if awk -v g="$growth" -v p="$peak" 'BEGIN { exit !(g <= 10 && p <= 10) }'; then
  echo "memory-soak: $mode: within 10 % of the first minute's level (end $growth %, peak $peak %)"
else
  echo "memory-soak: $mode: more than 10 % above the first minute's level (end $growth %, peak $peak %)"
  exit 1
fi
