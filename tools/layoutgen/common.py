# Shared builders for the layout sources: element constructors, the common top bar, popup
# panels and colours of the interface palette. Used by make_layouts.py; writes nothing itself.
# The JSON it produces follows docs/layout-format.md.

import json
import os

SHEET_UI = "images/pictures1.plist"
SHEET_BATTLE = "images/pictures2.plist"
SHEET_FX = "images/pictures3.plist"
SHEET_ICONS = "images/pictures7.plist"

TEXT = "#f4ebd0"
GOLD = "#f2c14e"
GEMS = "#4fc3f7"
GOOD = "#6bd36b"
BAD = "#e5533d"
OUTLINE = {"color": [20, 22, 30, 255], "size": 2}

W, H = 1120, 720


def img(frame):
    """Interface frames are named "images/<file>"; enemy frames (e014_move_right_1.png ...) are
    named without the folder and are passed with a leading "/" to say so."""
    return frame[1:] if frame.startswith("/") else "images/" + frame


def el(type_, name="", **kw):
    e = {"type": type_}
    if name:
        e["name"] = name
    for k, v in kw.items():
        if v is None:
            continue
        e[k] = v
    return e


def node(name, pos=None, size=None, children=None, **kw):
    return el("Node", name, position=pos, size=size, children=children, **kw)


def panel(name, pos=None, size=None, children=None, **kw):
    return el("Panel", name, position=pos, size=size, children=children, **kw)


def image(name, frame, pos=None, **kw):
    return el("Image", name, frame=img(frame), position=pos, **kw)


def sprite(name, frame, pos=None, **kw):
    return el("Sprite", name, frame=img(frame), position=pos, **kw)


def text(name, s, pos=None, size=20, color=TEXT, outline=True, box=None, **kw):
    """size is the font size; box, when given, is the wrapping box ([w, h])."""
    e = el("Text", name, text=s, position=pos, fontSize=size, textColor=color, **kw)
    if box:
        e["size"] = list(box)
    if outline:
        e["outline"] = dict(OUTLINE)
    return e


def button(name, style, pos=None, title=None, title_size=26, title_color=TEXT, **kw):
    """style: a frame stem with _pressed and _disabled twins, e.g. 'btn_green' or 'btn_round_close'."""
    e = el("Button", name, normal=img(style + ".png"), pressed=img(style + "_pressed.png"),
           disabled=img(style + "_disabled.png"), position=pos, **kw)
    if title:
        e["title"] = {"text": title, "fontSize": title_size, "color": title_color}
    return e


def bitmap_text(name, s, font="fonts/digits_gold.fnt", pos=None, **kw):
    return el("BitmapText", name, text=s, font=font, position=pos, **kw)


def bar(name, frame, pos=None, percent=100, is_file=False, **kw):
    e = el("LoadingBar", name, position=pos, percent=percent, **kw)
    if is_file:
        e["file"] = frame
    else:
        e["frame"] = img(frame)
    return e


def slider(name, pos, width=300, percent=100):
    """A volume slider: bar track, gold fill, brass knob; the touch area is 44 points tall."""
    return el("Slider", name, position=pos, size=[width, 44], frame=img("ui_bar_bg.png"),
              fillFrame=img("ui_bar_fill_gold.png"), knobFrame=img("ui_slider_knob.png"), percent=percent)


def settings_rows(top, width):
    """The settings shared by the main menu's and the pause menu's popups, from `top` down: the
    music and effects rows (switch, label, its state, volume slider and number) and the display
    row (full screen, window size; the row's third place is kept for the key list)."""
    kids = []
    for i, (what, label, frame) in enumerate([("music", "Music", "tankuang_bnt_yinyue.png"),
                                              ("sound", "Effects", "tankuang_bnt_shengyin.png")]):
        y = top - 100 * i
        kids += [
            el("Button", "btn_" + what, normal=img(frame), position=[80, y], scale=0.8),
            text("text_" + what, label, [140, y + 16], size=24, anchor=[0, 0.5]),
            text("btn_%s_state" % what, "On", [140, y - 18], size=20, color=GOLD, anchor=[0, 0.5]),
            slider("slider_" + what, [width - 250, y], width=280),
            text("slider_%s_value" % what, "100", [width - 70, y], size=24, color=GOLD, anchor=[0, 0.5]),
        ]
    y = top - 205
    kids += [
        button("btn_fullscreen", "btn_slate", [width / 2 - 230, y], title="Full screen", title_size=20, scale=0.9),
        button("btn_window_size", "btn_slate", [width / 2, y], title="Window", title_size=20, scale=0.9),
    ]
    return kids


def particles(name, file, pos=None, **kw):
    return el("ParticleSystem", name, file=file, position=pos, active=False, visible=False, **kw)


def rules(**kw):
    return {k: v for k, v in kw.items() if v is not None}


def cover_background(file, name="background"):
    """A backdrop picture of 1440 x 810 that covers any view from 960 to 1680 wide (cropped)."""
    return el("Image", name, file=file, scale=1.17, layout=rules(centerX=0, centerY=0))


def counter(x, icon, value_name, value, color, plus_name=None):
    """One counter of the common top bar: plate, icon, value, optional add button."""
    kids = [
        image("", "ui_counter_bg.png", [x + 105, 40]),
        image("", icon, [x + 30, 40]),
        text(value_name, value, [x + 60, 40], size=26, color=color, anchor=[0, 0.5]),
    ]
    if plus_name:
        kids.append(button(plus_name, "btn_round_plus", [x + 196, 40], scale=0.6))
    return kids


def common_top_bar():
    """The gems, gold and stars counters along the top edge, with the two add buttons."""
    kids = counter(16, "icon_gem.png", "text_gems", "0", GEMS, "btn_add_gems")
    kids += counter(256, "icon_coin.png", "text_golds", "0", GOLD, "btn_add_gold")
    kids += counter(496, "icon_star.png", "text_stars", "0", GOLD)
    return node("common_top_bar", size=[W, 80], layout=rules(left=0, right=0, top=0), children=kids)


def dim_layer():
    return panel("dim", size=[W, H], backgroundColor=[0, 0, 0], backgroundOpacity=150,
                 layout=rules(left=0, right=0, top=0, bottom=0))


def popup_bg(frame, size, children, title=None, close=True, center_y=0):
    """The popup's drop-in panel "bg", centred, with a title plate and a close button."""
    w, h = size
    kids = []
    if title:
        kids.append(image("", "ui_title_plate.png", [w / 2, h - 4]))
        kids.append(text("title", title, [w / 2, h - 4], size=30, color=TEXT))  # every popup title alike
    kids += children
    if close:
        kids.append(button("btn_close", "btn_round_close", [w - 18, h - 18], scale=0.8))
    return panel("bg", [W / 2, H / 2], size=size, anchor=[0.5, 0.5], backgroundFrame=img(frame),
                 layout=rules(centerX=0, centerY=center_y), children=kids)


def document(root, sheets, timeline=None, design=(W, H)):
    doc = {"format": "bulwark-layout", "version": 1, "sheets": sheets, "designSize": list(design), "root": root}
    if timeline:
        doc["timeline"] = timeline
    return doc


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def frame_track(target, keys):
    """keys: [(frame, frame name)], shown step by step."""
    return {"target": target, "property": "frame",
            "keys": [{"frame": f, "value": img(v), "interp": "step"} for f, v in keys]}


def track(target, prop, keys, interp="linear"):
    return {"target": target, "property": prop,
            "keys": [{"frame": f, "value": v, "interp": interp} for f, v in keys]}
