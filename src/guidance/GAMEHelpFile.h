// GAMEHelpFile: reads the tutorial's two kinds of file into plain records: the trigger list
// ("help/helpSystem.json": which event starts which help) and a help file ("help/help%d.json":
// its steps, what each shows and which events show and end it). The runtime and the validator
// both read through here, so a file the game would refuse is one the validator refuses too.
// Knows nothing of scenes or nodes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"

// Where a picture of a step goes: a screen point, or an element's position, plus an offset.
struct GAMEHelpPlacement {
    bool present = false;
    std::string positionType;  // "point", or anything else for an element name
    std::string position;      // a point text, or an element name ("builtTurret": the first turret)
    bw::Vec2 delta;
    std::string fileName;  // role: the picture
    std::string text;      // textBg: a text table key
    bool flipX = false;
    bool hasScale = false;
    float scale = 1;
    bool hasRotation = false;
    int rotation = 0;
};

// Where touches pass: the highlight itself, or a list of element names.
struct GAMEHelpTouchRule {
    bool present = false;
    bool equalsToHilight = false;
    std::vector<std::string> areas;
};

struct GAMEHelpStep {
    std::string startEventName;  // unused for the first step
    std::string endEventName;
    bool hasHilightArea = false;  // rectangles win over circles when both are given
    std::vector<std::string> hilightArea;
    std::vector<std::string> hilightCircles;
    GAMEHelpTouchRule touchArea;     // wins over touchCircles
    GAMEHelpTouchRule touchCircles;
    GAMEHelpPlacement role;
    GAMEHelpPlacement textBg;
    std::string csbFileName;  // a layout table key; empty for none
    bool needPauseGame = false;
};

struct GAMEHelpTrigger {
    int id = 0;
    std::string trigEventName;
};

class GAMEHelpFile {
public:
    static constexpr const char* kTriggerFile = "help/helpSystem.json";
    // Help numbers run 1..kMaxHelpId so that one int of finished bits holds them all.
    static constexpr int kMaxHelpId = 30;
    static constexpr const char* kBuiltTurret = "builtTurret";
    static constexpr const char* kIgnoredPrefix = "_matrixNode_";

    static std::string helpFileName(int id);  // "help/help%d.json"

    // The trigger list. False (logged "GetParseError %d \n") when the text is not JSON or not an
    // array; elements without a usable id (1..kMaxHelpId) or event name are skipped with a log line.
    static bool parseTriggers(std::string_view text, std::vector<GAMEHelpTrigger>& out);
    // A help's steps. False (logged, why in *error when given) when the text is not a JSON array
    // of step objects, is empty, or a step has no end event: such a help could never finish.
    static bool parseHelp(std::string_view text, std::vector<GAMEHelpStep>& out, std::string* error = nullptr);
    // "{x,y}" -> point; false for anything else.
    static bool parsePoint(const std::string& text, bw::Vec2& out);
};
