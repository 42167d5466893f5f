#!/bin/sh
# The whole road played by the mouse from a fresh save (tests/cli/scripts/whole_road.txt), then
# what the save holds: level 2 open, a star and a score for level 1, turret 12 unlocked.
# Usage: whole_road.sh BULWARK BULWARK_TOOL SCRIPT SAVE_DIR
set -u
game=$1 tool=$2 script=$3 saves=$4
rm -rf "$saves"
# The road without the tutorial (every help finished); the tutorial's run is its own test.
"$tool" save set 3 1073741823 --save-dir "$saves" >/dev/null || { echo "cannot mark the helps finished"; exit 1; }
out=$("$game" --headless --script "$script" --trace-scenes --log-level error --save-dir "$saves") || { echo "the game failed"; exit 1; }
road=$(printf '%s\n' "$out" | tr '\n' ' ')
want='scene: GAMELayerStart scene: GAMELayerMainMenu scene: GAMELayerSelect layer: GAMELayerSelectChooseMode scene: GAMELayerChooseTurret scene: GAMELayerChooseItem scene: GAMELayerLoading scene: GAMELayerPlay layer: GAMELayerPlayVictory scene: GAMELayerPlayResult scene: GAMELayerSelect '
[ "$road" = "$want" ] || { echo "road: $road"; exit 1; }
dump=$("$tool" save dump --save-dir "$saves") || { echo "no save dump"; exit 1; }
value() { printf '%s\n' "$dump" | awk -v slot="$1" '$2 == slot { print $NF }'; }
[ "$(value SAVE_ID_UNLOCKED_LEVELS)" = 2 ] || { echo "unlocked: $(value SAVE_ID_UNLOCKED_LEVELS)"; exit 1; }
[ "$(value SAVE_ID_LEVEL_STARS_1)" = 1 ] || { echo "stars: $(value SAVE_ID_LEVEL_STARS_1)"; exit 1; }
[ "$(value SAVE_ID_LEVEL_SCORES_1)" -gt 0 ] || { echo "score: $(value SAVE_ID_LEVEL_SCORES_1)"; exit 1; }
[ $(( $(value SAVE_ID_TURRET_UNLOCK) & 2048 )) -ne 0 ] || { echo "turret 12 locked: $(value SAVE_ID_TURRET_UNLOCK)"; exit 1; }
