# Battle layouts: the HUD "play_csb" (bars kept inside the top and bottom 85 points, over the
# map's margin), the turret menu, the pause menu, victory, defeat and the result screen with the
# victory and defeat animations they embed.

from common import (BAD, GOLD, GOOD, H, SHEET_BATTLE, SHEET_ICONS, SHEET_UI, TEXT, W, bar, bitmap_text, button,
                    cover_background, dim_layer, document, el, image, img, node, panel, particles, popup_bg,
                    rules, settings_rows, sprite, text, track)

TOP_BAR_W, TOP_BAR_H = 640, 64


def hud_icon(x, frame, y=32):
    return image("", frame, [x, y], scale=0.75)


def hud_counter(x, frame, name, value, color=TEXT):
    return [hud_icon(x, frame), text(name, value, [x + 24, 32], size=24, color=color, anchor=[0, 0.5])]


def hud_bar_counter(x, frame, name, value, bar_name):
    return [
        hud_icon(x, frame),
        text(name, value, [x + 24, 43], size=20, anchor=[0, 0.5]),
        image("", "play_jindu_bg.png", [x + 24, 18], size=[120, 12], anchor=[0, 0.5]),
        bar(bar_name, "play_jindu_fill.png", [x + 24, 18], percent=0, size=[120, 12], anchor=[0, 0.5]),
    ]


def top_bar(name, counters):
    kids = [image("", "play_top_bar.png", [TOP_BAR_W / 2, TOP_BAR_H / 2], size=[TOP_BAR_W, TOP_BAR_H])] + counters
    return node(name, size=[TOP_BAR_W, TOP_BAR_H], visible=False, layout=rules(left=8, top=8), children=kids)


def turret_slot(i):
    # the code puts the turret's icon at this node's position, in the panel, over the slot
    return node("turret%d" % i, [58 + (i - 1) * 100, 64], children=[
        image("", "play_turret_slot.png", [0, -8]),
        text("build_cost", "0", [0, -50], size=24, color=GOLD),
    ])


def item_slot(i):
    return node("item%d" % i, [52 + (i - 1) * 100, 52], children=[
        image("", "play_item_slot.png", [0, 0]),
        text("left_times", "x0", [40, -33], size=20, anchor=[1, 0.5]),
    ])


def play():
    gold = hud_counter(30, "icon_coin.png", "text_gold_num", "0", GOLD)
    score = lambda x: hud_counter(x, "icon_star.png", "text_score_num", "0")  # noqa: E731
    escape = lambda x: hud_counter(x, "icon_heart.png", "text_can_escape", "0", BAD)  # noqa: E731
    kills = hud_bar_counter(165, "icon_skull.png", "text_has_kill", "0/0", "jindu_kill")
    bars = [
        top_bar("top_bar_normal", gold + hud_counter(190, "icon_wave.png", "text_round_num", "1/1")
                + score(350) + escape(520)),
        top_bar("top_bar_time", gold + kills + score(335) + hud_bar_counter(480, "icon_clock.png", "text_time", "0:0",
                                                                             "jindu_time")),
        top_bar("top_bar_no_time", gold + kills + score(335) + escape(505)),
    ]
    # scaled so the 112-point slots take 78 points of the bottom margin
    turrets = node("turret_panel", size=[500, 112], scale=0.7, layout=rules(left=8, bottom=6),
                   children=[turret_slot(i) for i in range(1, 6)])
    items = node("item_panel", size=[300, 104], scale=0.74, layout=rules(right=8, bottom=4),
                 children=[item_slot(i) for i in range(1, 4)])
    controls = [
        el("Button", "btn_play", normal=img("play_bnt_zenting.png"), layout=rules(right=180, top=4)),
        el("Button", "btn_speed_up", normal=img("play_bnt_qianjin.png"), layout=rules(right=94, top=4)),
        el("Button", "btn_setting", normal=img("play_bnt_setting.png"), layout=rules(right=8, top=4)),
    ]
    root = panel("play_root", size=[W, H], children=bars + [turrets, items] + controls)
    return document(root, [SHEET_UI, SHEET_BATTLE, SHEET_ICONS])


def turret_selected():
    # drawn around the tapped turret: level above, upgrade to the left, sale to the right
    def plate(name, x, icon):
        return node("", [x, -62], children=[
            image("", "turret_menu_plate.png", [0, 0], scale=[0.85, 0.8]),
            image("", icon, [-32, 0], scale=0.5),
            text(name, "0", [-16, 0], size=18, color=GOLD, anchor=[0, 0.5]),
        ])
    root = el("Node", "turret_selected", children=[
        image("", "turret_menu_plate.png", [0, 78], scale=[1.2, 0.9]),
        text("text_level", "Level 1", [0, 78], size=20),
        el("Button", "btn_levelup", normal=img("turret_menu_levelup.png"),
           disabled=img("turret_menu_levelup_disabled.png"), position=[-70, 0], scale=0.8),
        el("Button", "btn_sold", normal=img("turret_menu_sold.png"), position=[70, 0], scale=0.8),
        plate("levelup_cost", -70, "icon_coin.png"),
        plate("sold_cost", 70, "icon_coin.png"),
    ])
    return document(root, [SHEET_UI, SHEET_BATTLE], design=(2, 2))


def play_setting():
    w, h = 720, 620
    kids = settings_rows(h - 110, w) + [
        node("native_panel", [80, 110], size=[560, 120]),
        button("btn_resume", "btn_green_small", [w / 2 - 190, 60], title="Resume", title_size=24),
        button("btn_restart", "btn_brass_small", [w / 2, 60], title="Restart", title_size=24),
        button("btn_save", "btn_slate_small", [w / 2 + 190, 60], title="Save & quit", title_size=20),
    ]
    root = panel("play_setting_root", size=[W, H], children=[
        popup_bg("ui_panel_medium.png", [w, h], kids, title="Paused")])
    return document(root, [SHEET_UI])


def victory_anim():
    """victory_node: the emblem drops in and the corners burst ("shengcheng"), then it glows ("xunhuan")."""
    corner = lambda n, x, y: particles(n, "particles/particle_stars.plist", [x, y])  # noqa: E731
    root = el("Node", "victory_anim", children=[
        image("halo", "ui_halo.png", [0, 20], scale=1.6, opacity=0),
        image("emblem", "victory_emblem.png", [0, 40], scale=0.1),
        image("ribbon", "ui_ribbon.png", [0, -80], opacity=0),
        text("ribbon_text", "VICTORY", [0, -74], size=44, color=GOLD, opacity=0),
        corner("leftUp", -230, 130), corner("rightUp", 230, 130),
        corner("leftDown", -260, -90), corner("rightDown", 260, -90),
    ])
    timeline = {
        "fps": 30, "duration": 100,
        "animations": [{"name": "shengcheng", "start": 0, "end": 40}, {"name": "xunhuan", "start": 41, "end": 100}],
        "events": [{"frame": 14, "name": "leftUp"}, {"frame": 18, "name": "rightUp"},
                   {"frame": 22, "name": "leftDown"}, {"frame": 26, "name": "rightDown"}],
        "tracks": [
            track("emblem", "scale", [(0, 0.1), (12, 1.25), (18, 0.95), (24, 1.0), (41, 1.0), (70, 1.06),
                                      (100, 1.0)]),
            track("ribbon", "opacity", [(0, 0), (10, 0), (20, 255)]),
            track("ribbon", "position", [(0, [0, -40]), (10, [0, -40]), (20, [0, -80])]),
            track("ribbon_text", "opacity", [(0, 0), (14, 0), (24, 255)]),
            track("halo", "opacity", [(0, 0), (20, 0), (40, 200), (70, 140), (100, 200)]),
            track("halo", "rotation", [(0, 0), (41, 0), (100, 45)]),  # rays repeat every 22.5 degrees
        ],
    }
    return document(el("Node", "victory_anim_root", children=[root]), [SHEET_UI], timeline, (2, 2))


def defeat_anim():
    """defeat_node: the cracked emblem falls and hits ("particle" event), then the ribbon sags in."""
    root = el("Node", "defeat_anim_root", children=[
        image("emblem", "defeat_emblem.png", [0, 400]),
        image("ribbon", "ui_ribbon.png", [0, -90], opacity=0, color=[200, 120, 110]),
        text("ribbon_text", "DEFEAT", [0, -84], size=44, color=TEXT, opacity=0),
        particles("yanwu", "particles/particle_defeat_smoke.plist", [0, -40]),
        particles("boli", "particles/particle_glass.plist", [0, 0]),
    ])
    timeline = {
        "fps": 30, "duration": 45,
        "animations": [{"name": "play", "start": 0, "end": 45}],
        "events": [{"frame": 12, "name": "particle"}],
        "tracks": [
            track("emblem", "position", [(0, [0, 400]), (12, [0, 40]), (16, [0, 58]), (20, [0, 40])]),
            track("emblem", "rotation", [(0, -12), (12, 0), (15, 6), (18, -4), (22, 0)]),
            track("ribbon", "opacity", [(0, 0), (18, 0), (30, 255)]),
            track("ribbon", "rotation", [(0, 0), (18, -8), (30, -3)]),
            track("ribbon_text", "opacity", [(0, 0), (22, 0), (34, 255)]),
            track("ribbon_text", "rotation", [(0, 0), (18, -8), (30, -3)]),
        ],
    }
    return document(root, [SHEET_UI], timeline, (2, 2))


def play_victory():
    # over the paused battle: the dimmed root takes the touches that land on it
    root = panel("play_victory_root", size=[W, H], backgroundColor=[0, 0, 0], backgroundOpacity=150, touchable=True,
                 children=[
        el("Layout", "victory_node", file="ui/play_victory_anim.json", layout=rules(centerX=0, percentY=0.66)),
        image("unlock_turret_bg", "ui_halo.png", visible=False, scale=0.7, layout=rules(centerX=0, percentY=0.33)),
        sprite("unlock_turret_icon", "icon_turret_t007.png", visible=False, layout=rules(centerX=0, percentY=0.33)),
        node("unlock_turret_text", size=[440, 70], anchor=[0.5, 0.5], visible=False,
             layout=rules(centerX=0, percentY=0.2), children=[
                 text("", "New turret unlocked!", [220, 52], size=28, color=GOOD),
                 text("unlock_turret_name", "", [220, 18], size=26, color=GOLD)]),
        button("btn_ok", "btn_green", title="OK", title_size=32, layout=rules(centerX=0, bottom=24)),
        node("native_panel", size=[250, 160], layout=rules(right=16, bottom=16)),
    ])
    return document(root, [SHEET_UI, SHEET_ICONS])


def play_defeat():
    root = panel("play_defeat_root", size=[W, H], backgroundColor=[0, 0, 0], backgroundOpacity=170, touchable=True,
                 children=[
        el("Layout", "defeat_node", file="ui/play_defeat_anim.json", layout=rules(centerX=0, percentY=0.6)),
        text("", "The swarm broke through the wall.", size=24, layout=rules(centerX=0, percentY=0.3)),
        button("btn_ok", "btn_green", title="OK", title_size=32, layout=rules(centerX=0, bottom=24)),
        node("native_panel", size=[250, 160], layout=rules(right=16, bottom=16)),
    ])
    return document(root, [SHEET_UI])


def star_row(name, title, color, stars, difficulty):
    kids = [text("", title, [210, 250], size=40, color=color), text("", difficulty, [210, 200], size=24)]
    for i in range(3):
        kids.append(image("", "ui_star_big.png" if i < stars else "ui_star_big_empty.png",
                          [110 + i * 100, 115 + (10 if i == 1 else 0)], scale=0.8))
    return node(name, size=[420, 300], visible=False, children=kids)


def play_result():
    # The penalty labels are named: the screen writes the count into them ("2 turrets sold").
    rows = [("0 turrets sold", "text_turret_sold", BAD, "label_turret_sold"),
            ("0 items used", "text_item_used", BAD, "label_item_used"),
            ("Final score", "text_final_scores", TEXT, ""), ("Gold earned", "text_gold", GOLD, "")]
    left = [text("", "Battle report", [210, 262], size=28, color=GOLD)]
    for i, (label, name, color, label_name) in enumerate(rows):
        y = 200 - i * 48
        left.append(text(label_name, label, [36, y], size=22, anchor=[0, 0.5]))
        left.append(text(name, "0", [384, y], size=24, color=color, anchor=[1, 0.5], visible=False))
    right = []
    names = ["Casual", "Tough", "Heroic"]
    for d in range(3):
        right.append(star_row("win_star%d" % (d + 1), "Victory!", GOLD, d + 1, names[d]))
        right.append(star_row("fail_star%d" % (d + 1), "Defeat", BAD, 0, names[d]))
    buttons = []
    for i, (name, style, label) in enumerate([("btn_menu", "btn_round_home", "Levels"),
                                              ("btn_restart", "btn_round_restart", "Again"),
                                              ("btn_rank", "btn_round_trophy", "Ranks")]):
        buttons.append(node("", size=[120, 130], anchor=[0.5, 0], layout=rules(centerX=(i - 1) * 150, bottom=8),
                            children=[button(name, style, [60, 80]), text("", label, [60, 16], size=20)]))
    root = panel("play_result_root", size=[W, H], children=[
        cover_background("images/main_bg.jpg"),
        panel("shade", size=[W, H], backgroundColor=[10, 12, 20], backgroundOpacity=140,
              layout=rules(left=0, right=0, top=0, bottom=0)),
        text("", "Result", size=40, color=GOLD, layout=rules(centerX=0, top=24)),
        sprite("left", "ui_panel_small.png", children=left, layout=rules(centerX=-220, centerY=30)),
        sprite("right", "ui_panel_small.png", children=right, layout=rules(centerX=220, centerY=30)),
    ] + buttons)
    return document(root, [SHEET_UI])


def battle_layouts():
    return {
        "play_csb": ("ui/play.json", play()),
        "turret_selected_csb": ("ui/turret_selected.json", turret_selected()),
        "play_setting_csb": ("ui/play_setting.json", play_setting()),
        "play_victory_csb": ("ui/play_victory.json", play_victory()),
        "play_defeat_csb": ("ui/play_defeat.json", play_defeat()),
        "play_result_csb": ("ui/play_result.json", play_result()),
        # embedded by the victory and defeat layouts; no key of their own
        "": [("ui/play_victory_anim.json", victory_anim()), ("ui/play_defeat_anim.json", defeat_anim())],
    }
