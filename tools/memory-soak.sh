#!/usr/bin/env bash
# Memory over a long session: plays one game process for MINUTES and prints its memory every
# INTERVAL seconds (resident, malloc'd, texture pixels), then the level after the first minute,
# the end and the growth in per cent. Exits 1 when resident memory ends (or peaks) more than
# 10 % above the first minute's level.
#   tools/memory-soak.sh [--minutes M] [--interval S] [--seed N] [--bin DIR] window|monkey
# window: level 9 made endless (its kill target and escapes out of reach, gold for every build)
#   in the offscreen window at real time, 36 turrets of every kind sold, rebuilt and upgraded
#   every ten minutes (tests/fixtures/plans/level9_hour.txt).
# monkey: random input headless from the start screen (bulwark --monkey), MINUTES of game clock
#   at fixed 1/60 s steps (as fast as the machine goes); the game's own quit opens the main menu
#   again, so it stays one process.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
minutes=30 interval=10 seed=1 bin="$here/build/release/bin" mode=""
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --interval) interval=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    window|monkey) mode=$1; shift ;;
    *) echo "usage: memory-soak.sh [--minutes M] [--interval S] [--seed N] [--bin DIR] window|monkey" >&2; exit 2 ;;
  esac
done
[ -n "$mode" ] || { echo "memory-soak.sh: say window or monkey" >&2; exit 2; }
frames=$((minutes * 3600))
saves=$(mktemp -d)
trap 'rm -rf "$saves"' EXIT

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
