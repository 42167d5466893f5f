# Screens outside the battle: the main menu's settings, level select and its difficulty popup and marker, turret and item
# choice with their purchase popups, the shop, the loading and waiting screens, the two banners
# and the tutorial overlays. Wide content sits in "main", which the screens scale to width / 1200.

from common import (BAD, GEMS, GOLD, GOOD, H, SHEET_BATTLE, SHEET_ICONS, SHEET_UI, TEXT, W, bar, bitmap_text,
                    button, common_top_bar, cover_background, dim_layer, document, el, image, img, node, panel,
                    popup_bg, rules, settings_rows, sprite, text, track)

MAP1 = [(80, 540), (95, 390), (110, 230), (330, 140), (460, 260), (500, 440), (660, 520), (780, 390), (700, 230),
        (830, 120), (990, 220), (1080, 400)]
MAP2 = [(140, 480), (330, 360), (260, 170), (520, 230), (760, 330), (1000, 250)]

TURRET_NAMES = {7: "Twin gun", 8: "Gatling", 9: "Flamer", 10: "Frost cannon", 11: "Cannon", 12: "Frost pulse",
                13: "Hammer", 14: "Laser lance", 15: "Mortar", 16: "Plasma", 17: "Beacon", 18: "Tesla coil"}
ITEM_FRAMES = {1: "item_quanpingqingchu.png", 2: "item_jiansuzhuangzhi.png", 3: "item_dilei.png",
               4: "item_nizhuanshijian.png", 5: "item_junxuwuzi_da.png", 6: "item_junxuwuzi_zhong.png",
               7: "item_junxuwuzi_xiao.png", 8: "item_xijinzhuangzhi.png"}


def back_button():
    return button("btn_back", "btn_round_back", layout=rules(left=12, bottom=12))


def level_button(n, x, y_top):
    # the number sits on the rim, clear of the lock (centre), the stars (below) and the flag (top left)
    return button("level%d" % n, "select_lubiao", [x, 640 - y_top], tag=n - 1, children=[
        text("", str(n), [84, 84], size=26, color=GOLD)])


def select():
    pages = [
        panel("page1", size=[1200, 640], backgroundFile="images/select_map1.png",
              children=[level_button(i + 1, x, y) for i, (x, y) in enumerate(MAP1)]),
        panel("page2", size=[1200, 640], backgroundFile="images/select_map2.png",
              children=[level_button(i + 13, x, y) for i, (x, y) in enumerate(MAP2)]),
    ]
    for p in pages:
        for b in p["children"]:
            b["disabled"] = img("select_lubiao_disable.png")
    root = panel("select_root", size=[W, H], children=[
        cover_background("images/select_beijing.png"),
        # the game scales and places the map to fill the room the bars leave (GAMELayerSelect::pageViewPlace)
        el("PageView", "page_view", size=[1200, 640], scale=0.84, pages=pages, layout=rules(centerX=0, centerY=8)),
        common_top_bar(),
        button("btn_left", "btn_round_left", scale=0.7, layout=rules(left=0, centerY=8)),
        button("btn_right", "btn_round_right", scale=0.7, layout=rules(right=0, centerY=8)),
        back_button(),
        button("btn_video", "btn_round_film", layout=rules(right=126, bottom=12), children=[
            text("", "+150", [44, -2], size=18, color=GOLD)]),
        button("btn_shop", "btn_round_cart", layout=rules(right=12, bottom=12), children=[
            text("", "Shop", [44, -2], size=18)]),
    ])
    for b in root["children"][-2:]:
        b["layout"]["bottom"] = 26
    return document(root, [SHEET_UI])


def select_qizi():
    # the newest level's flag; its foot at the origin, the pole towards the left
    root = el("Node", "select_qizi", children=[sprite("qizi", "select_qizi_1.png", [0, 0], anchor=[0.25, 0.05])])
    keys = [(k * 3, "select_qizi_%d.png" % (k + 1)) for k in range(4)]
    timeline = {"fps": 20, "duration": 11, "animations": [{"name": "wave", "start": 0, "end": 11}],
                "tracks": [{"target": "qizi", "property": "frame",
                            "keys": [{"frame": f, "value": img(v), "interp": "step"} for f, v in keys]}]}
    return document(root, [SHEET_UI], timeline, (48, 70))


def choose_mode():
    w, h = 880, 580
    diff = []
    for i, (name, style, emblem, label) in enumerate([("btn_casual", "btn_green", "difficulty_casual.png", "Casual"),
                                                      ("btn_tough", "btn_brass", "difficulty_tough.png", "Tough"),
                                                      ("btn_heroic", "btn_red", "difficulty_heroic.png", "Heroic")]):
        x = w / 2 + (i - 1) * 250
        diff.append(image("", emblem, [x, 168], scale=0.8))
        diff.append(button(name, style, [x, 76], title=label, title_size=30))
    kids = [
        text("", "Level", [w / 2 - 20, h - 4], size=30, color=TEXT, anchor=[1, 0.5]),  # the popups' title colour
        node("suoluetu", [60, 230], size=[400, 240]),
        image("", "ui_thumb_frame.png", [260, 350], z=1),
        image("", "ui_panel_inner.png", [650, 350], size=[340, 240]),
        image("", "icon_wave.png", [510, 410]),
        text("", "Waves", [545, 410], size=24, anchor=[0, 0.5]),
        text("text_rounds", "0", [800, 410], size=28, color=GOLD, anchor=[1, 0.5]),
        image("", "icon_trophy.png", [510, 320]),
        text("", "Best score", [545, 320], size=24, anchor=[0, 0.5]),
        text("text_scores", "0", [650, 270], size=28, color=GOLD),
    ] + diff
    bg = popup_bg("ui_panel_large.png", [w, h], kids, title=" ")
    bg["children"].insert(2, bitmap_text("text_level", "1", font="fonts/digits_white.fnt", pos=[w / 2 + 10, h - 4],
                                         anchor=[0, 0.5], scale=0.8))
    del bg["children"][1]  # the plate shows "Level" and the number, no plain title
    root = panel("select_choose_mode_root", size=[W, H], children=[bg])
    return document(root, [SHEET_UI])


def turret_cell(tid):
    return panel("item%03d" % tid, size=[180, 176], touchable=True, tag=tid, children=[
        image("", "ui_slot.png", [90, 100], scale=0.9),
        sprite("turret%03d" % tid, "icon_turret_t%03d.png" % tid, [90, 100], tag=tid),
        text("", TURRET_NAMES[tid], [90, 174], size=20, anchor=[0.5, 1]),
        el("Button", "btn_t%03d" % tid, normal=img("turret_bnt_select.png"), position=[90, 26], tag=tid, scale=0.85),
    ])


def cells_grid(ids, cell, cols, w, h):
    out = []
    for k, i in enumerate(ids):
        c = cell(i)
        c["position"] = [(k % cols) * w, (1 - k // cols) * h]
        out.append(c)
    return out


def choose_panel(page_w):
    """The dark plate the grid of a choice screen sits on, so it reads over the backdrop."""
    return image("", "ui_panel_inner.png", [page_w / 2, 180], size=[page_w + 8, 372], opacity=215)


# Choice screens keep their grid and info panel inside 1000 of the 1200 points the screen scales
# to its width, so the info panel stays clear of the screen's edge.
CHOICE_W = 1000


def choose_turret():
    pages = [panel("turret_page%d" % (p + 1), children=cells_grid(range(7 + p * 6, 13 + p * 6), turret_cell, 3, 186,
                                                                   176)) for p in range(2)]
    page_w, info_w = 558, 428
    info = panel("info", [CHOICE_W - info_w, 0], size=[info_w, 360], backgroundFrame=img("ui_panel_inner.png"), children=[
        text("text_turret_name", "Twin gun", [24, 330], size=26, color=GOLD, anchor=[0, 0.5]),
        image("", "ui_slot.png", [70, 238], scale=0.85),
        sprite("intro_turret_icon", "icon_turret_t007.png", [70, 238], scale=0.85),
        text("", "Damage", [130, 272], size=18, anchor=[0, 0.5]),
        image("", "ui_bar_bg.png", [130, 248], anchor=[0, 0.5], size=[272, 20]),
        bar("damage_bar", "ui_bar_fill_red.png", [130, 248], percent=50, anchor=[0, 0.5], size=[272, 20]),
        text("", "Range", [130, 222], size=18, anchor=[0, 0.5]),
        image("", "ui_bar_bg.png", [130, 198], anchor=[0, 0.5], size=[272, 20]),
        bar("range_bar", "ui_bar_fill_blue.png", [130, 198], percent=50, anchor=[0, 0.5], size=[272, 20]),
        text("text_turret_des", "Two quick barrels for the first waves.", [214, 68], size=19, box=[388, 116],
             hAlign="left", vAlign="top"),
        text("text_level_stats", "", [196, 150], size=16, color=GOLD, box=[220, 48], anchor=[0, 0.5],
             hAlign="left", vAlign="center"),
        button("btn_level1", "shop_bnt_lv1", [46, 150], tag=0, scale=0.7),
        button("btn_level2", "shop_bnt_lv2", [104, 150], tag=1, scale=0.7),
        button("btn_level3", "shop_bnt_lv3", [162, 150], tag=2, scale=0.7),
    ])
    for b in info["children"][11:]:
        del b["disabled"]
        b["pressed"] = b["normal"].replace(".png", "_select.png")
    main = node("main", size=[CHOICE_W, 360], anchor=[0.5, 0.5], layout=rules(percentX=0.5, percentY=0.53), children=[
        choose_panel(page_w),
        el("PageView", "turret_page", position=[0, 0], size=[page_w, 360], pages=pages),
        info,
    ])
    slots = [image("turret_cao_%d" % n, "ui_slot.png", [50 + (n - 1) * 108, 50], touchable=True, tag=n - 1)
             for n in range(1, 6)]
    root = panel("choose_turret_root", size=[W, H], children=[
        cover_background("images/main_bg.jpg"),
        panel("shade", size=[W, H], backgroundColor=[10, 12, 20], backgroundOpacity=200,
              layout=rules(left=0, right=0, top=0, bottom=0)),
        common_top_bar(),
        main,
        panel("turret_panel", size=[532, 100], scale=0.9, layout=rules(centerX=0, bottom=12), children=slots),
        back_button(),
        button("btn_next", "btn_green_small", title="Next", title_size=28, layout=rules(right=12, bottom=24)),
    ])
    return document(root, [SHEET_UI, SHEET_ICONS])


def unlock_turret():
    w, h = 640, 440
    kids = [
        image("", "ui_slot.png", [w / 2, 290], scale=1.3),
        sprite("turret_icon", "icon_turret_t007.png", [w / 2, 290], scale=1.3),
        text("text_turret_name", "", [w / 2, 204], size=30, color=GOLD),
        text("", "Unlock this turret for good", [w / 2, 164], size=22),
        button("btn_gold_unlock", "btn_brass", [w / 2 - 140, 80], children=[
            image("", "icon_coin.png", [50, 42]), text("text_cost_gold", "x0", [84, 42], size=28, anchor=[0, 0.5])]),
        button("btn_gem_unlock", "btn_blue", [w / 2 + 140, 80], children=[
            image("", "icon_gem.png", [50, 42]), text("text_cost_gem", "x0", [84, 42], size=28, anchor=[0, 0.5])]),
    ]
    root = panel("unlock_turret_root", size=[W, H], children=[popup_bg("ui_panel_medium.png", [w, h], kids,
                                                                        title="Unlock turret")])
    return document(root, [SHEET_UI, SHEET_ICONS])


def item_cell(iid):
    return panel("item%03d" % iid, size=[134, 170], touchable=True, tag=iid, children=[
        image("", "ui_slot.png", [67, 106]),
        sprite("", ITEM_FRAMES[iid], [67, 106], scale=0.8),
        text("left_times_%03d" % iid, "x0", [111, 72], size=20, anchor=[1, 0.5], tag=iid),
        button("btn_i%03d" % iid, "btn_green_small", [67, 24], title="Add", title_size=28, scale=0.66, tag=iid),
    ])


def choose_item():
    cells = cells_grid(range(1, 9), item_cell, 4, 140, 180)
    page_w, info_w = 556, 430
    info = panel("info", [CHOICE_W - info_w, 0], size=[info_w, 360], backgroundFrame=img("ui_panel_inner.png"), children=[
        text("text_item_name", "Full-screen clear", [24, 330], size=26, color=GOLD, anchor=[0, 0.5]),
        image("", "ui_slot.png", [70, 240], scale=0.85),
        sprite("intro_item_icon", ITEM_FRAMES[1], [70, 240], scale=0.7),
        text("text_item_des", "Strikes every enemy on the map at once.", [130, 290], size=19, anchor=[0, 1],
             box=[280, 170], hAlign="left", vAlign="top"),
        button("btn_buy_item", "btn_brass", [215, 60], title="Buy 3 uses", title_size=26),
    ])
    main = node("main", size=[CHOICE_W, 360], anchor=[0.5, 0.5], layout=rules(percentX=0.5, percentY=0.53), children=[
        choose_panel(page_w),
        node("item_page", [0, 0], size=[page_w, 360], children=cells), info])
    slots = [image("item_cao_%d" % n, "ui_slot.png", [50 + (n - 1) * 108, 50], touchable=True, tag=n - 1)
             for n in range(1, 4)]
    root = panel("choose_item_root", size=[W, H], children=[
        cover_background("images/main_bg.jpg"),
        panel("shade", size=[W, H], backgroundColor=[10, 12, 20], backgroundOpacity=200,
              layout=rules(left=0, right=0, top=0, bottom=0)),
        common_top_bar(),
        main,
        panel("item_panel", size=[316, 100], scale=0.9, layout=rules(centerX=0, bottom=12), children=slots),
        back_button(),
        button("btn_play", "btn_green_small", title="Play", title_size=28, layout=rules(right=12, bottom=24)),
    ])
    return document(root, [SHEET_UI, SHEET_BATTLE])


def buy_item():
    w, h = 640, 440
    kids = [
        image("", "ui_slot.png", [w / 2, 280], scale=1.3),
        sprite("item_icon", ITEM_FRAMES[1], [w / 2, 280], scale=1.0),
        text("", "Three more uses", [w / 2, 180], size=24),
        button("btn_gold_buy", "btn_brass", [w / 2 - 140, 80], children=[
            image("", "icon_coin.png", [50, 42]), text("text_cost_gold", "x0", [84, 42], size=28, anchor=[0, 0.5])]),
        button("btn_gem_buy", "btn_blue", [w / 2 + 140, 80], children=[
            image("", "icon_gem.png", [50, 42]), text("text_cost_gem", "x0", [84, 42], size=28, anchor=[0, 0.5])]),
    ]
    root = panel("buy_item_root", size=[W, H], children=[popup_bg("ui_panel_medium.png", [w, h], kids,
                                                                   title="Buy item")])
    return document(root, [SHEET_UI, SHEET_BATTLE])


def shop():
    offers = [(1000, 40), (2500, 80), (5000, 140), (25000, 600), (50000, 1000)]
    goods = []
    for n, (gold, gems) in enumerate(offers, start=1):
        goods.append(el("Button", "gold_goods%d" % n, normal=img("shop_goods_bg.png"),
                        pressed=img("ui_slot_selected.png"), position=[CHOICE_W / 2 + (n - 3) * 178, 150], tag=n - 1, scale=0.8,
                        children=[
                            image("", "shop_gold_%d.png" % n, [105, 160]),
                            text("", "%d" % gold, [105, 86], size=28, color=GOLD),
                            image("", "icon_gem.png", [70, 38], scale=0.7),
                            text("", "%d" % gems, [92, 38], size=24, color=GEMS, anchor=[0, 0.5]),
                        ]))
    root = panel("shop_root", size=[W, H], children=[
        cover_background("images/main_bg.jpg"),
        panel("shade", size=[W, H], backgroundColor=[10, 12, 20], backgroundOpacity=200,
              layout=rules(left=0, right=0, top=0, bottom=0)),
        common_top_bar(),
        text("", "Trade gems for gold", size=30, color=GOLD, layout=rules(centerX=0, top=100)),
        node("main", size=[CHOICE_W, 300], anchor=[0.5, 0.5], layout=rules(percentX=0.5, percentY=0.47), children=[
            image("", "ui_panel_inner.png", [CHOICE_W / 2, 150], size=[CHOICE_W + 16, 300], opacity=215)] + goods),
        back_button(),
    ])
    return document(root, [SHEET_UI])


def loading():
    root = panel("loading_root", size=[W, H], children=[
        cover_background("images/loading_bg.jpg"),
        node("native_panel", size=[600, 250], anchor=[0.5, 0.5], layout=rules(centerX=0, centerY=90)),
        image("", "ui_panel_inner.png", size=[760, 110], layout=rules(centerX=0, bottom=120)),
        text("text_tips", "Build along the road: the swarm walks around turrets, so a long way round gives them more time to shoot.", size=22, hAlign="center", vAlign="center", box=[720, 90],
             layout=rules(centerX=0, bottom=130)),
        text("", "Loading...", size=24, layout=rules(centerX=0, bottom=76)),
        image("", "shop_jindutiao1.png", layout=rules(centerX=0, bottom=36)),
        bar("jindu", "images/shop_jindutiao2.png", percent=0, is_file=True, layout=rules(centerX=0, bottom=36)),
    ])
    return document(root, [SHEET_UI])


def screen_wait():
    root = panel("screen_wait_root", size=[W, H], backgroundFrame=img("ui_dim.png"), touchable=True,
                 children=[
                     image("spinner", "ui_spinner.png", layout=rules(centerX=0, centerY=30)),
                     text("", "Please wait...", size=28, layout=rules(centerX=0, centerY=-40)),
                 ])
    timeline = {"fps": 30, "duration": 60, "animations": [{"name": "spin", "start": 0, "end": 60}],
                "tracks": [track("spinner", "rotation", [(0, 0), (60, 360)])]}
    return document(root, [SHEET_UI], timeline)


def banner(name, emblem, title, color, stars):
    """The end-of-battle banner; only a victory gets the turning gold rays behind its emblem."""
    kids = ([image("halo", "ui_halo.png", [0, 30], opacity=160)] if stars else []) + [
        image("emblem", emblem, [0, 30]),
        image("", "ui_ribbon.png", [0, -80]), text("", title, [0, -74], size=40, color=color)]
    for i in range(3):
        kids.append(image("", "ui_star_big.png" if stars else "ui_star_big_empty.png", [(i - 1) * 90, 150 +
                                                                                         (16 if i == 1 else 0)],
                          scale=0.6))
    root = el("Node", name, children=kids)
    timeline = {"fps": 30, "duration": 60, "animations": [{"name": "loop", "start": 0, "end": 60}],
                "tracks": ([track("halo", "rotation", [(0, 0), (60, 45)])] if stars else []) +
                          [track("emblem", "scale", [(0, 1.0), (30, 1.06), (60, 1.0)])]}
    return document(root, [SHEET_UI], timeline, (2, 2))


def help_overlay(name, lines, hand=None, arrow=None, box=(0, -40), arrow_up=False):
    """A tutorial picture over the whole view: a message plate, an arrow (pointing down at the
    bars below, or up at the HUD's top bar and buttons) and, beside a down arrow, a hand pointing
    the same way."""
    kids = [
        image("", "ui_panel_inner.png", size=[700, 150], layout=rules(centerX=box[0], centerY=box[1])),
        text("", lines, size=22, hAlign="center", vAlign="center", box=[660, 130],
             layout=rules(centerX=box[0], centerY=box[1])),
    ]
    if hand:
        kids.append(image("hand", "help_hand.png", layout=hand))
    if arrow:
        kids.append(image("arrow", "help_arrow.png", layout=arrow, rotation=180 if arrow_up else None))
    root = panel(name + "_root", size=[W, H], children=kids)
    return document(root, [SHEET_UI])


def help_layouts():
    return {
        "help_01_csb": ("ui/help_01.json", help_overlay(
            "help_01", "Drag a turret from the bar onto a free tile.\nEnemies walk around what you build.",
            hand=rules(left=80, bottom=96), arrow=rules(left=24, bottom=96))),
        "help_02_csb": ("ui/help_02.json", help_overlay(
            "help_02", "Click a turret to upgrade it or sell it.", hand=rules(centerX=56, centerY=150),
            arrow=rules(centerX=0, centerY=150))),
        "help_03_csb": ("ui/help_03.json", help_overlay(
            "help_03", "The super turret charges as enemies fall.\nClick it when it glows, then click where to fire.",
            hand=rules(centerX=56, centerY=160), arrow=rules(centerX=0, centerY=160))),
        "help_05_csb": ("ui/help_05.json", help_overlay(
            "help_05", "Items help in a tight spot.\nDrag one from the item bar onto the map.",
            hand=rules(right=116, bottom=86), arrow=rules(right=172, bottom=86))),
        "help_08_csb": ("ui/help_08.json", help_overlay(
            "help_08", "Hold out against every round.\nOnly a few enemies may slip through.",
            arrow=rules(left=200, top=80), arrow_up=True)),
        "help_09_csb": ("ui/help_09.json", help_overlay(
            "help_09", "Beat the clock: kill the target number\nof enemies before the time runs out.",
            arrow=rules(left=520, top=80), arrow_up=True)),
        "help_10_csb": ("ui/help_10.json", help_overlay(
            "help_10", "Kill the target number of enemies.\nWatch the hearts: few may escape.",
            arrow=rules(left=540, top=80), arrow_up=True)),
        "help_11_csb": ("ui/help_11.json", help_overlay(
            "help_11", "Pause to see where turrets can go\nand the routes the enemies will take.",
            arrow=rules(right=186, top=90), arrow_up=True)),
    }


def main_menu_setting():
    # The main menu's settings add the language row below the shared ones: its name in the left
    # place, and a button showing the choice (each click takes the next language).
    w, h = 720, 500
    y = h - 405
    language = [text("text_language", "Language", [w / 2 - 230, y], size=24),
                button("btn_language", "btn_slate", [w / 2, y], title="Automatic", title_size=20, scale=0.9)]
    root = panel("main_menu_setting_root", size=[W, H], children=[
        popup_bg("ui_panel_medium.png", [w, h], settings_rows(h - 110, w) + language, title="Settings")])
    return document(root, [SHEET_UI])


def menu_layouts():
    out = {
        "main_menu_setting_csb": ("ui/main_menu_setting.json", main_menu_setting()),
        "select_csb": ("ui/select.json", select()),
        "select_choose_mode_csb": ("ui/select_choose_mode.json", choose_mode()),
        "select_qizi_csb": ("ui/select_qizi.json", select_qizi()),
        "choose_turret_csb": ("ui/choose_turret.json", choose_turret()),
        "unlock_turret_csb": ("ui/unlock_turret.json", unlock_turret()),
        "choose_item_csb": ("ui/choose_item.json", choose_item()),
        "buy_item_csb": ("ui/buy_item.json", buy_item()),
        "shop_csb": ("ui/shop.json", shop()),
        "loading_csb": ("ui/loading.json", loading()),
        "screen_wait_csb": ("ui/screen_wait.json", screen_wait()),
        "ui_win_csb": ("ui/ui_win.json", banner("ui_win", "victory_emblem.png", "VICTORY", GOLD, True)),
        "ui_defeat_csb": ("ui/ui_defeat.json", banner("ui_defeat", "defeat_emblem.png", "DEFEAT", TEXT, False)),
    }
    out.update(help_layouts())
    return out
