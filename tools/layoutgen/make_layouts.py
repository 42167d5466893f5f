#!/usr/bin/env python3
# Writes the game's screen and effect layouts (assets/ui/, assets/effects/) and the two tables
# that name them (assets/xml/ui.xml, assets/xml/effect.xml) from the Python sources beside it.
# The JSON files are committed; edit these sources and run
#   python3 tools/layoutgen/make_layouts.py assets
# Five screens (the main menu, the common popup, rate, connect, top bar) are written
# by hand elsewhere; their table entries are fixed here.

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from battle_ui import battle_layouts  # noqa: E402
from common import write  # noqa: E402
from effects import all_effects  # noqa: E402
from menu_ui import menu_layouts  # noqa: E402

UI_KEYS = ["buy_item_csb", "choose_item_csb", "choose_turret_csb", "common_top_bar_csb", "fb_connect_csb",
           "help_01_csb", "help_02_csb", "help_03_csb", "help_05_csb", "help_08_csb", "help_09_csb", "help_10_csb",
           "help_11_csb", "loading_csb", "main_menu_csb", "main_menu_setting_csb", "play_csb", "play_defeat_csb",
           "play_result_csb", "play_setting_csb", "play_victory_csb", "rate_csb", "screen_wait_csb", "select_csb",
           "select_choose_mode_csb", "select_qizi_csb", "shop_csb", "turret_selected_csb", "ui_common_csb",
           "ui_defeat_csb", "ui_win_csb", "unlock_turret_csb"]

EFFECT_KEYS = (["blue_explode_csb", "e014_dead_csb", "e014_move_csb", "e015_dead_csb", "e015_move_csb",
                "e016_dead_csb", "e016_move_csb", "e017_dead_csb", "e017_move_csb"]
               + ["e%03d_move_csb" % i for i in range(18, 29)]
               + ["e041_move_csb", "e043_move_csb", "enemy_common_dead2_csb", "jia_xue_csb", "jiguang_daji_csb",
                  "jiqiang_daji_csb", "quan_ping_attack_ani_csb", "red_explode_csb", "super_turret_csb",
                  "time_machine_ani_csb", "turret_level_up_csb", "xijin_zhuangzhi_csb", "xiu_li_csb"])

WRITTEN_ELSEWHERE = {
    "main_menu_csb": "ui/main_menu.json",
    "ui_common_csb": "ui/ui_common.json",
    "rate_csb": "ui/rate.json",
    "fb_connect_csb": "ui/fb_connect.json",
    "common_top_bar_csb": "ui/common_top_bar.json",
}


def plist_array(values):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<array>"]
    lines += ["  <string>%s</string>" % v for v in values]
    lines += ["</array>", "</plist>", ""]
    return "\n".join(lines)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets"
    ui = dict(WRITTEN_ELSEWHERE)
    layouts = battle_layouts()
    layouts.update(menu_layouts())
    for key, value in layouts.items():
        if key == "":
            for path, doc in value:
                write(os.path.join(out, path), doc)
            continue
        path, doc = value
        write(os.path.join(out, path), doc)
        ui[key] = path
    missing = [k for k in UI_KEYS if k not in ui]
    if missing:
        sys.exit("no layout for " + ", ".join(missing))
    effects = all_effects(out)
    missing = [k for k in EFFECT_KEYS if k not in effects]
    if missing:
        sys.exit("no effect for " + ", ".join(missing))
    os.makedirs(os.path.join(out, "xml"), exist_ok=True)
    with open(os.path.join(out, "xml", "ui.xml"), "w") as f:
        f.write(plist_array([ui[k] for k in UI_KEYS]))
    with open(os.path.join(out, "xml", "effect.xml"), "w") as f:
        f.write(plist_array([effects[k] for k in EFFECT_KEYS]))


if __name__ == "__main__":
    main()
