#!/bin/sh
# Random-input soak: plays the game headless with `bulwark --monkey` for a number of frames per
# seed, starting it again whenever the monkey quits it, then checks the save store still reads.
# Fails on a crash or sanitizer report (non-zero exit), a hang (a run past its time limit) or a
# save store the tool cannot read or whose verified slots no longer check out.
#   monkey.sh BULWARK TOOL WORKDIR FRAMES_PER_SEED SECONDS_PER_RUN SEED...
set -u
bulwark=$1 tool=$2 work=$3 frames=$4 limit=$5
shift 5
failed=0
# Every other launch starts straight in a battle when the game can (level and difficulty from the
# run number), so the battle gets as much play as the menus.
battles=0
"$bulwark" --help 2>/dev/null | grep -q -- '--battle' && battles=1
for seed in "$@"; do
  saves="$work/seed$seed"
  rm -rf "$saves"
  mkdir -p "$saves"
  left=$frames launch=0 played=0 gestures=0
  while [ "$left" -gt 0 ] && [ "$launch" -lt 50 ]; do
    run=$((seed * 1000 + launch))
    start=""
    if [ "$battles" -eq 1 ] && [ $(((seed + launch) % 2)) -eq 1 ]; then
      start="--battle $((run % 18 + 1)):$(echo casual tough heroic | cut -d' ' -f$((run % 3 + 1)))"
    fi
    # shellcheck disable=SC2086
    out=$(timeout "$limit" "$bulwark" --headless --monkey "$run" $start --frames "$left" --log-level error \
          --save-dir "$saves" 2>&1)
    rc=$?
    if [ "$rc" -ne 0 ]; then
      [ "$rc" -eq 124 ] && what="hung (no end within $limit s)" || what="exit code $rc"
      echo "monkey: seed $seed launch $launch (--monkey $run $start --frames $left): $what"
      printf '%s\n' "$out" | tail -40
      failed=1
      continue 2
    fi
    n=$(printf '%s\n' "$out" | sed -n 's/^monkey: \([0-9]*\) frames, \([0-9]*\) gestures.*/\1 \2/p' | tail -1)
    if [ -z "$n" ]; then
      echo "monkey: seed $seed launch $launch printed no summary"
      printf '%s\n' "$out" | tail -20
      failed=1
      continue 2
    fi
    ran=${n% *}
    left=$((left - ran)) played=$((played + ran)) gestures=$((gestures + ${n#* })) launch=$((launch + 1))
  done
  dump=$("$tool" save dump --save-dir "$saves" 2>&1)
  rc=$?
  # An unreadable store is moved aside (as *.corrupt-N) and started afresh: progress lost.
  aside=$(find "$saves" -name '*.corrupt-*' | head -1)
  if [ "$rc" -ne 0 ] || [ -n "$aside" ] || printf '%s\n' "$dump" | grep -q -e ' mismatch ' -e '^\[error\]'; then
    echo "monkey: seed $seed: the save store does not read back (exit $rc)"
    printf '%s\n' "$dump" | head -20
    failed=1
    continue
  fi
  echo "monkey: seed $seed: $played frames, $gestures gestures, $launch launches, saves read back"
done
exit $failed
