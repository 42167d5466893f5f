# The battle's effect layouts (assets/effects/): enemy walk and death cycles, the super turret and
# the one-shot hits, explosions and item effects, each a sprite switching frames on a timeline.
# Frame names come from docs/art-names.md; the picture generator draws them.

import os

from common import SHEET_BATTLE, SHEET_FX, document, el, frame_track, img, sprite, track, write

ENEMIES_SHEET = {}
for i in range(14, 20):
    ENEMIES_SHEET[i] = "images/pictures4.plist"
for i in range(20, 26):
    ENEMIES_SHEET[i] = "images/pictures5.plist"
for i in (26, 27, 28, 41, 43):
    ENEMIES_SHEET[i] = "images/pictures6.plist"

DIRECTIONS = [("Right", "right"), ("Up", "up"), ("Left", "left"), ("Down", "down")]
OWN_DEAD = (14, 15, 16, 17)
TINY = (2, 2)


def enemy_move(eid):
    # four pictures per direction, 0.1 s each at 20 frames per second
    per, count = 2, 4
    span = per * count
    tracks_keys, anims = [], []
    for d, (anim, dname) in enumerate(DIRECTIONS):
        start = d * span
        anims.append({"name": "move" + anim, "start": start, "end": start + span - 1})
        for k in range(count):
            tracks_keys.append((start + k * per, "/e%03d_move_%s_%d.png" % (eid, dname, k + 1)))
    root = el("Node", "e%03d_move" % eid, children=[
        sprite("self_spr", "/e%03d_move_right_1.png" % eid, [0, 0], scale=0.5)])
    timeline = {"fps": 20, "duration": 4 * span - 1, "animations": anims,
                "tracks": [frame_track("self_spr", tracks_keys)]}
    return document(root, [ENEMIES_SHEET[eid]], timeline, TINY)


def dead_doc(name, sheet, frame_of, count, fps, scale):
    per = 2
    span = per * count + 2  # two more frames fade the last picture out
    keys, fade, anims = [], [], []
    for d, (anim, dname) in enumerate(DIRECTIONS):
        start = d * span
        anims.append({"name": "dead" + anim, "start": start, "end": start + span - 1})
        for k in range(count):
            keys.append((start + k * per, frame_of(dname, k + 1)))
        fade += [(start, 255), (start + per * (count - 1), 255), (start + span - 1, 0)]
    root = el("Node", name, children=[sprite("dead_spr", frame_of("right", 1), [0, 0], scale=scale)])
    timeline = {"fps": fps, "duration": 4 * span - 1, "animations": anims,
                "tracks": [frame_track("dead_spr", keys), track("dead_spr", "opacity", fade)]}
    return document(root, [sheet], timeline, TINY)


def enemy_dead(eid):
    return dead_doc("e%03d_dead" % eid, ENEMIES_SHEET[eid],
                    lambda d, k: "/e%03d_dead_%s_%d.png" % (eid, d, k), 6, 25, 0.5)


def common_dead():
    # a glow splash for every direction: enemies without death frames of their own
    return dead_doc("enemy_common_dead2", SHEET_FX, lambda d, k: "fx_enemy_dead_%d.png" % k, 6, 25, 0.7)


def one_shot(name, stem, count, fps, scale=1.0, loop_fade=False, grow=None):
    """Pictures stem_1 .. stem_count, one per frame, then one frame hidden (a one-shot removes
    its node when it reaches the last frame)."""
    keys = [(k, "%s_%d.png" % (stem, k + 1)) for k in range(count)]
    tracks = [frame_track("fx", keys)]
    duration = count if not loop_fade else count - 1
    if not loop_fade:
        tracks.append(track("fx", "opacity", [(0, 255), (count - 2, 255), (count, 0)]))
    if grow:
        tracks.append(track("fx", "scale", [(0, scale * grow[0]), (count - 1, scale * grow[1])]))
    root = el("Node", name, children=[sprite("fx", stem + "_1.png", [0, 0], scale=scale)])
    timeline = {"fps": fps, "duration": duration, "animations": [{"name": "play", "start": 0, "end": duration}],
                "tracks": tracks}
    return document(root, [SHEET_FX], timeline, TINY)


def super_turret():
    # charging: cannon 1; readyAni loops 2-3-4-3; enterShoot raises the crosshair; shootAni spins
    # it; quitShoot lowers it again. The radial energy bar is put at "enery_bar" by the code.
    root = el("Node", "super_turret", children=[
        sprite("base", "super_turret_base.png", [0, 0]),
        sprite("cannon", "super_turret_cannon_1.png", [0, 0]),
        el("Node", "enery_bar", position=[0, 0]),
        sprite("aim", "super_turret_aim.png", [0, 150], visible=False, scale=0.2),
    ])
    cannon = [(0, "super_turret_cannon_1.png"), (1, "super_turret_cannon_2.png"), (4, "super_turret_cannon_3.png"),
              (7, "super_turret_cannon_4.png"), (10, "super_turret_cannon_3.png"),
              (13, "super_turret_cannon_4.png"), (37, "super_turret_cannon_2.png")]
    timeline = {
        "fps": 20, "duration": 40,
        "animations": [{"name": "readyAni", "start": 1, "end": 12}, {"name": "enterShoot", "start": 13, "end": 20},
                       {"name": "shootAni", "start": 21, "end": 32}, {"name": "quitShoot", "start": 33, "end": 40}],
        "tracks": [
            frame_track("cannon", cannon),
            track("aim", "visible", [(0, False), (13, True), (40, False)], "step"),
            track("aim", "scale", [(0, 0.2), (13, 0.2), (18, 1.15), (20, 1.0), (21, 1.0), (27, 1.12), (32, 1.0),
                                   (33, 1.0), (40, 0.2)]),
            track("aim", "rotation", [(0, 0), (21, 0), (32, 90), (33, 0)]),
            track("aim", "opacity", [(0, 255), (33, 255), (40, 0)]),
            track("base", "color", [(0, [255, 255, 255]), (1, [255, 255, 255]), (6, [200, 235, 255]),
                                    (12, [255, 255, 255])]),
        ],
    }
    return document(root, [SHEET_BATTLE], timeline, TINY)


def all_effects(out):
    """Writes every effect layout; returns the effect table in key order."""
    files = {}

    def put(key, doc):
        path = "effects/%s.json" % key[:-4]
        write(os.path.join(out, path), doc)
        files[key] = path

    put("blue_explode_csb", one_shot("blue_explode", "fx_blue_explode", 8, 20))
    for eid in range(14, 29):
        if eid in OWN_DEAD:
            put("e%03d_dead_csb" % eid, enemy_dead(eid))
        put("e%03d_move_csb" % eid, enemy_move(eid))
    for eid in (41, 43):
        put("e%03d_move_csb" % eid, enemy_move(eid))
    put("enemy_common_dead2_csb", common_dead())
    put("jia_xue_csb", one_shot("jia_xue", "fx_jia_xue", 6, 12.5, grow=(0.9, 1.1)))
    put("jiguang_daji_csb", one_shot("jiguang_daji", "fx_jiguang_daji", 4, 25))
    put("jiqiang_daji_csb", one_shot("jiqiang_daji", "fx_jiqiang_daji", 4, 25))
    put("quan_ping_attack_ani_csb", one_shot("quan_ping_attack_ani", "fx_quan_ping", 8, 12.5, grow=(0.8, 2.6)))
    put("red_explode_csb", one_shot("red_explode", "fx_red_explode", 8, 20))
    put("super_turret_csb", super_turret())
    put("time_machine_ani_csb", one_shot("time_machine_ani", "fx_time_machine", 10, 10, scale=1.5, grow=(0.8, 1.2)))
    put("turret_level_up_csb", one_shot("turret_level_up", "fx_level_up", 8, 14))
    put("xijin_zhuangzhi_csb", one_shot("xijin_zhuangzhi", "fx_xijin", 8, 12.5, loop_fade=True))
    put("xiu_li_csb", one_shot("xiu_li", "fx_xiu_li", 6, 12.5))
    return files

