/*
 * Checks, without drawing anything, that a tutorial step's speech box has room and that its hand
 * points at something highlighted, on three screen widths. For each width the screen behind the
 * step's trigger is laid out, and every named element gets a list of boxes and anchors, one for
 * each place it can be in. A layout file supplies the first entries; a battle then adds bar icons,
 * map, super turret and turret menus, which are worked out from the layout's slots and HUD parts
 * and so must come after it. Each step is then tried with every place in turn, and faults go to
 * the shared report. Frame sizes come from the current graphics context, so one that draws nothing
 * is installed if there is none.
 */
#include "HelpLayoutChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "battle/world/GAMEMapView.h"
#include "data/GAMEResKeys.h"
#include "guidance/GAMEHelpSystem.h"
#include "map/MapTextParser.h"
#include "platform/Files.h"
#include "platform/GraphicsContext.h"
#include "platform/Node.h"
#include "platform/NullRenderer.h"
#include "platform/Plist.h"
#include "platform/SpriteFrame.h"
#include "platform/TmxMap.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/UiLayout.h"

namespace bw::tool {

namespace {

// Screens are all this high; the aspects differ in width alone.
constexpr float kHeight = 720;
constexpr float kTileSide = 50;        // a building plot, and the turret standing on it
constexpr float kSuperTurretSide = 100;
constexpr float kItemIconScale = 0.6f;  // as the battle's item bar shows its icons
// Used when the icon's frame cannot be found, so that the slot still gets a box of plausible size.
constexpr float kFallbackIconSide = 80;
// The size of this one frame serves for every turret icon on the bar, whichever kind it shows.
constexpr const char* kTurretIconFrame = "images/icon_turret_t007.png";
constexpr const char* kItemIconFrame = "images/item_quanpingqingchu.png";
constexpr const char* kHandFrame = "images/help_hand.png";

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

Rect around(Vec2 centre, Size size) { return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height}; }

// The node's own box carried to the screen, as the tutorial measures it.
Rect screenRect(const Node& node) { return node.worldBoundingBox(); }

// A node's position is in its parent's space, so the parent converts it. A node without a parent
// is already in the outermost space.
Vec2 screenPosition(const Node& node) { return node.parent() ? node.parent()->convertToWorldSpace(node.position()) : node.position(); }

// Visits a node before its children. Unnamed nodes are passed over, but their children are still
// visited.
void forEachNamed(Node* node, const std::function<void(Node&)>& fn) {
    if (!node) return;
    if (!node->name().empty()) fn(*node);
    for (const auto& c : node->children()) forEachNamed(c.get(), fn);
}

Size frameSize(const std::string& name, Size fallback) {
    GraphicsContext* g = GraphicsContext::current();
    SpriteFramePtr f = g ? g->frames().find(name) : nullptr;
    if (!f) return fallback;
    // The original size counts the transparent edge a sheet may have trimmed off; the rect in the
    // sheet is the second choice, for frames that give no original size.
    Size s = f->originalSize().width > 0 ? f->originalSize() : f->rect().size;
    return s;
}

// Dividing by 1.8 rather than 2 makes the circle a little wider than the longer side: a 90 by 50
// box gets a radius of 50, where half the side is 45.
HelpSysCircle circleOf(const Rect& r, Vec2 centre) { return {centre, std::max(r.size.width, r.size.height) / 1.8f}; }

std::string pointText(Vec2 p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.x, p.y);
    return text;
}

} // namespace

// A context that is already current is used as it is. One made here belongs to the checker, and
// its resolver captures this, so it depends on the checker staying alive.
HelpLayoutChecker::HelpLayoutChecker(const Files& files, ValidationReport& report) : m_files(files), m_report(report) {
    if (!GraphicsContext::current()) {
        auto resolve = [this](const std::string& n) { return m_files.fullPath(n); };
        m_graphics = std::make_unique<GraphicsContext>(std::make_unique<NullRenderer>(NullRenderer::Pictures::SizesOnly), resolve);
        m_graphics->install();
    }
}

HelpLayoutChecker::~HelpLayoutChecker() = default;  // a context made here uninstalls itself

void HelpLayoutChecker::addLayout(const std::string& uiKey, Size visible, Screen& out, bool scaleMain) {
    const int id = GAMEResKeys::find(GAMEResKeys::Table::Ui, uiKey);
    auto table = Plist::readFile(m_files, "xml/ui.xml");
    // The key gives an id, and the id is an index into the list in xml/ui.xml, which holds the
    // layout's file. If any link is absent nothing is added; buildScreen notices when the screen
    // stays empty.
    if (id < 0 || !table || table->type() != Variant::Type::List || id >= static_cast<int>(table->asList().size())) return;
    const Variant& entry = table->asList()[static_cast<size_t>(id)];
    if (entry.type() != Variant::Type::String) return;
    Rc<UiLayout> layout = LayoutLoader::shared().load(entry.asString());
    if (!layout) return;  // the layout checks name it
    // A width of 0 leaves the layout at its own size, as addBattle wants for the turret menu.
    // Fitting and scaling come before the measuring below, or the boxes would be those of the
    // unfitted layout. The middle part gets scale 0.8 at width 960 and 1.4 at 1680.
    if (visible.width > 0) layout->fitTo(visible);
    // The choice screens scale their middle part with the width, as the layers do.
    if (scaleMain)
        if (Node* main = layout->findElement("main")) main->setScale(visible.width / 1200);
    forEachNamed(layout.get(), [&](Node& n) {
        // A name can occur more than once, so each name has a list. Every box is added together
        // with its anchor, here and in addBattle; checkStep relies on the same index meaning the
        // same place in both.
        out.boxes[n.name()].push_back(screenRect(n));
        out.anchors[n.name()].push_back(screenPosition(n));
    });
}

void HelpLayoutChecker::addBattle(int level, Size visible, Screen& out) {
    addLayout("play_csb", visible, out, false);
    // The bar's icons stand on the slots; which slot holds "play_turret1" depends on the loadout.
    const Size turretIcon = frameSize(kTurretIconFrame, {kFallbackIconSide, kFallbackIconSide});
    // The fallback is divided by the scale that the next line multiplies in, so it comes out at 80
    // again.
    const Size itemFrame = frameSize(kItemIconFrame, {kFallbackIconSide / kItemIconScale, kFallbackIconSide / kItemIconScale});
    const Size itemIcon{itemFrame.width * kItemIconScale, itemFrame.height * kItemIconScale};
    for (int k = 1; k <= 5; ++k) {
        const std::string icon = "play_turret" + std::to_string(k);
        // Icon k can stand on slot k or any later one: "play_turret2" gets slots 2 to 5,
        // "play_turret5" only the last.
        for (int slot = k; slot <= 5; ++slot) {
            auto it = out.anchors.find("turret" + std::to_string(slot));
            if (it == out.anchors.end()) continue;
            // Adding to the map while reading from it is fine here: a std::map keeps its iterators
            // valid on insertion, and the list that grows belongs to another name.
            for (Vec2 at : it->second) {
                out.boxes[icon].push_back(around(at, turretIcon));
                out.anchors[icon].push_back(at);
            }
        }
    }
    // Items, unlike turrets, are taken to stand on the slot of their own number.
    for (int k = 1; k <= 3; ++k) {
        const std::string icon = "play_item" + std::to_string(k);
        auto it = out.anchors.find("item" + std::to_string(k));
        if (it == out.anchors.end()) continue;
        for (Vec2 at : it->second) {
            out.boxes[icon].push_back(around(at, itemIcon));
            out.anchors[icon].push_back(at);
        }
    }

    char file[32];
    std::snprintf(file, sizeof file, "maps/level%d.tmx", level);
    const std::string path = m_files.fullPath(file);
    std::optional<TmxMap> map = path.empty() ? std::nullopt : TmxMap::loadFile(path);
    if (!map) return;  // the level checks name it
    const Size mapSize{static_cast<float>(map->pixelWidth()), static_cast<float>(map->pixelHeight())};
    const Size tile{static_cast<float>(map->tileWidth), static_cast<float>(map->tileHeight)};
    const auto tileCentre = [&](const TmxObject& object) {
        const Vec2 p = map->bottomUpPosition(object);
        // Snaps the object to the tile it lies in and takes the middle: with 50-pixel tiles an x
        // of 130 falls in tile 2 and becomes 125.
        return Vec2(std::trunc(p.x / tile.width) * tile.width + tile.width / 2, std::trunc(p.y / tile.height) * tile.height + tile.height / 2);
    };
    // The map starts where the battle puts it: scaled and moved so that its whole road is clear
    // of the HUD, from the same road cells and HUD parts the battle measures.
    std::vector<Rect> road, hud;
    // The groups are numbered from 0 and the first missing number ends the search, so a map has to
    // number its roads without gaps.
    for (int z = 0;; ++z) {
        const TmxObjectGroup* nodes = map->findObjectGroup("pathNodes" + std::to_string(z));
        if (!nodes) break;
        for (const TmxObject& object : nodes->objects) road.push_back(around(tileCentre(object), {tile.width * 0.6f, tile.height * 0.6f}));
    }
    // Looked up with find, so a part the layout lacks adds nothing, not even an empty entry. The
    // boxes are those addLayout put in at the start.
    for (const char* part : {"top_bar_normal", "top_bar_time", "top_bar_no_time", "turret_panel", "item_panel", "btn_play",
                             "btn_speed_up", "btn_setting"})
        if (auto it = out.boxes.find(part); it != out.boxes.end()) hud.insert(hud.end(), it->second.begin(), it->second.end());
    const GAMEMapView view = GAMEMapView::choose(visible, mapSize, road, hud);
    const float k = view.scale;
    // Scales first, then shifts: with scale 0.8 and the map at (100, 40), the map point (200, 100)
    // lands on (260, 120).
    const auto onScreen = [&](Vec2 mapPoint) { return view.position + mapPoint * k; };
    out.boxes["battle_map"].push_back({view.position.x, view.position.y, mapSize.width * k, mapSize.height * k});
    out.anchors["battle_map"].push_back(view.position);
    bool ok = false;
    const Vec2 super = MapTextParser::pointFromString(map->properties.getString("superTurretPos"), &ok);
    // A map whose super turret position cannot be read gets no such element.
    if (ok) {
        out.boxes["superTurret"].push_back(around(onScreen(super), {kSuperTurretSide * k, kSuperTurretSide * k}));
        out.anchors["superTurret"].push_back(onScreen(super));
    }
    // A built turret may stand on any plot, with its menu around it.
    Rect levelUp, sold;
    bool haveMenu = false;
    {
        // The menu is loaded into a screen of its own because its boxes are relative to the menu,
        // not to a place on the screen; only its two buttons are carried over, once for each plot.
        Screen menu;
        addLayout("turret_selected_csb", {0, 0}, menu, false);
        if (!menu.boxes["btn_levelup"].empty() && !menu.boxes["btn_sold"].empty()) {
            levelUp = menu.boxes["btn_levelup"].front();
            sold = menu.boxes["btn_sold"].front();
            haveMenu = true;
        }
    }
    if (const TmxObjectGroup* plots = map->findObjectGroup("buildingInfo")) {
        for (const TmxObject& object : plots->objects) {
            const Vec2 at = onScreen(tileCentre(object));
            // The turret and its two buttons are added in the same turn, in plot order, which is
            // what lets checkStep match a button to its turret by index.
            out.boxes[GAMEHelpFile::kBuiltTurret].push_back(around(at, {kTileSide * k, kTileSide * k}));
            out.anchors[GAMEHelpFile::kBuiltTurret].push_back(at);
            if (!haveMenu) continue;
            // The menu stands on the map beside its turret, so it is scaled with it.
            const auto menuPart = [&](const Rect& r) { return Rect(at.x + r.minX() * k, at.y + r.minY() * k, r.size.width * k, r.size.height * k); };
            out.boxes["btn_levelup"].push_back(menuPart(levelUp));
            out.anchors["btn_levelup"].push_back(at + Vec2(levelUp.midX(), levelUp.midY()) * k);
            out.boxes["btn_sold"].push_back(menuPart(sold));
            out.anchors["btn_sold"].push_back(at + Vec2(sold.midX(), sold.midY()) * k);
        }
    }
}

// False means that nothing was laid out, and only then is why filled in.
bool HelpLayoutChecker::buildScreen(const std::string& trigger, float width, Screen& out, std::string& why) {
    out.visible = {width, kHeight};
    if (trigger == "enterChooseTurret") addLayout("choose_turret_csb", out.visible, out, true);
    else if (trigger == "enterChooseItem") addLayout("choose_item_csb", out.visible, out, true);
    else {
        // A battle: the level the trigger names, else the first (where the later lessons come up).
        int level = 1;
        // 14 is the length of "enterPlayScene", so "enterPlayScene12" gives level 12. Without
        // digits atoi returns 0, which max lifts to level 1.
        if (startsWith(trigger, "enterPlayScene")) level = std::max(1, std::atoi(trigger.c_str() + 14));
        addBattle(level, out.visible, out);
    }
    if (out.boxes.empty()) why = "its screen does not load";
    return !out.boxes.empty();
}

void HelpLayoutChecker::check(int id, const std::string& trigger, const std::vector<GAMEHelpStep>& steps) {
    // The width is still 0 on the first call only, so the frames are measured once and kept for
    // later steps.
    if (m_boxFrame.width <= 0) {
        // The sheet holding the tutorial's frames comes with the layouts; load one to have it.
        Screen warm;
        addLayout("play_csb", {1280, kHeight}, warm, false);
        m_boxFrame = frameSize(GAMEHelpSystem::kTextBoxFrame, {460, 404});
        m_handFrame = frameSize(kHandFrame, {80, 80});
    }
    // The widths follow from the height of 720: 4:3 gives 960, 16:9 gives 1280 and 21:9 gives
    // 1680.
    static const Aspect kAspects[] = {{"4:3", 960}, {"16:9", 1280}, {"21:9", 1680}};
    for (const Aspect& aspect : kAspects) {
        Screen screen;
        std::string why;
        if (!buildScreen(trigger, aspect.width, screen, why)) {
            // A screen that does not load counts as one check and one problem for this width; its
            // steps are skipped and the next width is still tried.
            m_report.checked();
            m_report.problem(GAMEHelpFile::helpFileName(id), why + " at " + aspect.name);
            continue;
        }
        for (size_t i = 0; i < steps.size(); ++i)
            checkStep(GAMEHelpFile::helpFileName(id) + " step " + std::to_string(i), steps[i], screen, aspect);
    }
}

void HelpLayoutChecker::checkStep(const std::string& at, const GAMEHelpStep& step, const Screen& screen, const Aspect& aspect) {
    // Every element a step names, with its places; the step is checked with each element in
    // its v-th place (the last one when it has fewer), so a built turret goes over every plot.
    std::vector<std::string> named = step.hasHilightArea ? step.hilightArea : step.hilightCircles;
    named.insert(named.end(), step.touchArea.areas.begin(), step.touchArea.areas.end());
    named.insert(named.end(), step.touchCircles.areas.begin(), step.touchCircles.areas.end());
    // A "point" position holds coordinates, not an element's name, so it has no places to go
    // through.
    for (const GAMEHelpPlacement* p : {&step.role, &step.textBg})
        if (p->present && p->positionType != "point") named.push_back(p->position);
    // The longest list sets the number of rounds. With 12 plots and a button that has one place
    // there are 12 rounds, and the button stays where it is in all of them.
    size_t variants = 1;
    for (const auto& n : named)
        if (auto it = screen.boxes.find(n); it != screen.boxes.end()) variants = std::max(variants, it->second.size());
    const auto pick = [&](const std::map<std::string, std::vector<Rect>>& table, const std::string& name, size_t v) -> const Rect* {
        auto it = table.find(name);
        if (it == table.end() || it->second.empty()) return nullptr;
        return &it->second[std::min(v, it->second.size() - 1)];
    };
    const auto anchor = [&](const std::string& name, size_t v) -> std::optional<Vec2> {
        auto it = screen.anchors.find(name);
        if (it == screen.anchors.end() || it->second.empty()) return std::nullopt;
        return it->second[std::min(v, it->second.size() - 1)];
    };
    // Adds the place to a message. When there are several rounds it names an element with exactly
    // that many anchors, as this is the one that moves from round to round.
    const auto where = [&](size_t v) {
        std::string place = " at " + std::string(aspect.name);
        if (variants > 1) {
            for (const auto& n : named)
                if (auto it = screen.anchors.find(n); it != screen.anchors.end() && it->second.size() == variants)
                    return place + " with " + n + " at " + pointText(it->second[v]);
        }
        return place;
    };

    // Each kind of fault is reported once for a step and width, so a bad step does not repeat its
    // message for every plot. The loop ends early only when both have been found.
    bool boxFault = false, handFault = false;
    for (size_t v = 0; v < variants && !(boxFault && handFault); ++v) {
        std::vector<Rect> hilights, touches;
        std::vector<HelpSysCircle> hilightCircles, touchCircles;
        if (step.hasHilightArea) {
            for (const auto& n : step.hilightArea)
                if (!startsWith(n, GAMEHelpFile::kIgnoredPrefix))
                    if (const Rect* r = pick(screen.boxes, n, v)) hilights.push_back(*r);
        } else {
            for (const auto& n : step.hilightCircles)
                if (const Rect* r = pick(screen.boxes, n, v)) hilightCircles.push_back(circleOf(*r, anchor(n, v).value_or(Vec2(r->midX(), r->midY()))));
        }
        if (step.touchArea.present) {
            // The highlights have to be collected first, since a step can declare its touch area
            // equal to them.
            if (step.touchArea.equalsToHilight) touches = hilights;
            else
                for (const auto& n : step.touchArea.areas)
                    if (const Rect* r = pick(screen.boxes, n, v)) touches.push_back(*r);
        } else if (step.touchCircles.present) {
            if (step.touchCircles.equalsToHilight) touchCircles = hilightCircles;
            else
                for (const auto& n : step.touchCircles.areas)
                    if (const Rect* r = pick(screen.boxes, n, v)) touchCircles.push_back(circleOf(*r, anchor(n, v).value_or(Vec2(r->midX(), r->midY()))));
        }
        // The speech box must avoid both highlights and touch areas. Circles go in as the square
        // around them: radius 50 blocks 100 by 100, corners included.
        std::vector<Rect> keepClear = hilights;
        for (const auto& c : hilightCircles) keepClear.push_back(around(c.centre, {c.radius * 2, c.radius * 2}));
        keepClear.insert(keepClear.end(), touches.begin(), touches.end());
        for (const auto& c : touchCircles) keepClear.push_back(around(c.centre, {c.radius * 2, c.radius * 2}));

        // Gives the wanted centre with the step's offset added, or nothing when the point does not
        // parse or the element has no anchor on this screen. The checks below then pass over that
        // placement without a problem.
        const auto placed = [&](const GAMEHelpPlacement& p) -> std::optional<Vec2> {
            Vec2 base;
            if (p.positionType == "point") {
                if (!GAMEHelpFile::parsePoint(p.position, base)) return std::nullopt;
            } else if (auto a = anchor(p.position, v)) {
                base = *a;
            } else {
                return std::nullopt;
            }
            return base + p.delta;
        };

        if (step.textBg.present && !boxFault) {
            m_report.checked();
            if (auto wanted = placed(step.textBg)) {
                const Size size = GAMEHelpSystem::speechBoxSize(m_boxFrame, step.textBg.hasScale ? step.textBg.scale : 1.0f);
                bool found = false;
                // Runs the tutorial's own placing routine, so the check and the game agree on what
                // counts as room. Only found matters here; the position it returns is not used.
                GAMEHelpSystem::placeBoxClear(*wanted, size, screen.visible, keepClear, &found);
                if (!found) {
                    m_report.problem(at + " textBg", "the speech box finds no place clear of the step's highlighted and touch areas" + where(v));
                    boxFault = true;
                }
            }
        }
        // The role can show other pictures too; only the hand is expected to point at something.
        if (step.role.present && step.role.fileName == kHandFrame && !handFault) {
            m_report.checked();
            if (auto pos = placed(step.role)) {
                const float scale = step.role.hasScale ? step.role.scale : 1.0f;
                // The hand points down with its fingertip at the bottom middle (up when flipped).
                const Vec2 tip = *pos - Vec2(0, m_handFrame.height * scale / 2);
                bool inside = false;
                // Only highlights count, not touch areas, so a hand in a step where no highlighted
                // element was found is reported.
                for (const Rect& r : hilights) inside = inside || r.contains(tip);
                for (const auto& c : hilightCircles) inside = inside || tip.distance(c.centre) <= c.radius;
                if (!inside) {
                    m_report.problem(at + " role", "the hand points at " + pointText(tip) + ", outside every highlighted area" + where(v));
                    handFault = true;
                }
            }
        }
    }
}

} // namespace bw::tool
