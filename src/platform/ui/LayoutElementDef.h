// LayoutElementDef: one element of a layout file as plain data with its defaults: common
// transform and appearance fields, the fields of each element type, relative rules and the
// children. Made and checked by LayoutParser, turned into nodes by LayoutLoader. No behaviour.
#pragma once

#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/TextAlignment.h"
#include "platform/ui/RelativeRules.h"

namespace bw {

struct LayoutElementDef {
    enum class Type { Node, Sprite, Image, Button, Text, BitmapText, LoadingBar, Slider, PageView, Panel, ParticleSystem, Layout };

    // A picture by sprite-frame name (the usual case) or by image file.
    struct ImageRef {
        std::string name;
        bool isFile = false;
        bool empty() const { return name.empty(); }
    };

    Type type = Type::Node;
    std::string name;
    int tag = -1;
    Vec2 position;
    Vec2 anchor;  // the parser fills the type's default when the file gives none
    bool hasSize = false;
    Size size;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    bool visible = true;
    uint8_t opacity = 255;
    Color3 color;
    int z = 0;
    bool touchable = false;  // buttons and page views always take touches
    bool enabled = true;
    RelativeRules rules;

    // Sprite, Image, LoadingBar: the picture; Slider: its track. Panel: the background picture.
    ImageRef image;

    // Button: state pictures and title.
    ImageRef normal, pressed, disabled;

    // Text, BitmapText and the button's title.
    std::string text;
    std::string font;
    float fontSize = 20;
    Color3 textColor;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool outline = false;
    Color4 outlineColor{0, 0, 0, 255};
    int outlineSize = 1;
    float maxWidth = 0;  // BitmapText line width (0: no wrapping)

    // LoadingBar (and Slider: its value)
    float percent = 100;
    // Slider: the fill over the track and the knob.
    ImageRef fill, knob;
    bool reverse = false;  // fills from the right

    // PageView
    std::vector<LayoutElementDef> pages;
    int currentPage = 0;

    // Panel (and PageView, which always clips)
    bool clip = false;
    bool hasBackgroundColor = false;
    Color3 backgroundColor{0, 0, 0};
    uint8_t backgroundOpacity = 255;

    // ParticleSystem (file) and Layout (file of the embedded layout)
    std::string file;
    bool active = true;  // particle systems: emitting from the start

    // Layout: whether its timeline starts playing at load, and how.
    bool autoPlay = false;
    bool loop = false;
    std::string animation;

    std::vector<LayoutElementDef> children;

    static const char* typeName(Type t);
};

} // namespace bw
