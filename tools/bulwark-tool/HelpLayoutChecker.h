// HelpLayoutChecker: where a lesson's pictures land, worked out without playing: each step of a
// help on the screen its trigger opens on (the turret or item choice, or a battle), at the 4:3,
// 16:9 and 21:9 widths. The screens' layouts are built and fitted as the screens do; what the
// battle makes by code is placed as the battle places it (the bar icons on their slots, the map
// where its starting view puts it, the super turret where the map says, a built turret on each
// building plot).
// A speech box must find a place clear of the step's highlighted and touch areas (the place the
// tutorial itself moves it to), and a hand must point inside a highlighted area.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ValidationReport.h"
#include "guidance/GAMEHelpFile.h"
#include "platform/Geometry.h"

namespace bw {
class Files;
class GraphicsContext;
} // namespace bw

namespace bw::tool {

class HelpLayoutChecker {
public:
    HelpLayoutChecker(const Files& files, ValidationReport& report);
    ~HelpLayoutChecker();

    // `trigger` is the event that starts help `id`: it says which screen the help shows on.
    void check(int id, const std::string& trigger, const std::vector<GAMEHelpStep>& steps);

private:
    struct Aspect {
        const char* name;
        float width;
    };
    // One screen at one width: named boxes, plus the candidates for elements that can be in
    // several places (a bar icon on any slot, a built turret on any plot).
    struct Screen {
        std::map<std::string, std::vector<Rect>> boxes;
        std::map<std::string, std::vector<Vec2>> anchors;  // an element's position, for pictures placed by it
        Size visible;
    };
    bool buildScreen(const std::string& trigger, float width, Screen& out, std::string& why);
    void addLayout(const std::string& uiKey, Size visible, Screen& out, bool scaleMain);
    void addBattle(int level, Size visible, Screen& out);
    void checkStep(const std::string& at, const GAMEHelpStep& step, const Screen& screen, const Aspect& aspect);

    const Files& m_files;
    ValidationReport& m_report;
    std::unique_ptr<GraphicsContext> m_graphics;  // sizes only, when none is installed
    Size m_boxFrame;
    Size m_handFrame;
};

} // namespace bw::tool
