/*
 * Follows the two resource lists to the layout files they name, and checks each file by itself and
 * then against what the code looks up in it. Loading fills a cache of parsed documents, the
 * content check descends into embedded layouts and so loads those too, and the requirement check
 * then searches that cache without loading anything. The three steps therefore have to run in this
 * order for each entry. Results are kept per file, so a layout or sheet that several places use is
 * read once and its own faults are reported once. The requirements are a hand-kept table by layout
 * key and must change along with the lookups in the code.
 */
#include "LayoutValidator.h"

#include <cstdio>
#include <functional>

#include "data/GAMEResKeys.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Plist.h"
#include "platform/ui/LayoutDocument.h"
#include "platform/ui/LayoutParser.h"

namespace bw::tool {

namespace {

using T = LayoutElementDef::Type;

// What the code casts an element to. Node accepts any element; Panel is the "layout element"
// (a panel, or an embedded layout, which is one).
enum class Kind { Node, Button, Text, BitmapText, LoadingBar, Slider, PageView, Sprite, Image, Panel, Particles, Layout };

// Used for the report's wording only. The switch has no default, so a compiler can warn when a new
// kind lacks a name; the last return serves values outside the enum.
const char* kindName(Kind k) {
    switch (k) {
    case Kind::Node: return "node";
    case Kind::Button: return "Button";
    case Kind::Text: return "Text";
    case Kind::BitmapText: return "BitmapText";
    case Kind::LoadingBar: return "LoadingBar";
    case Kind::Slider: return "Slider";
    case Kind::PageView: return "PageView";
    case Kind::Sprite: return "Sprite";
    case Kind::Image: return "Image";
    case Kind::Panel: return "Panel or Layout";
    case Kind::Particles: return "ParticleSystem";
    case Kind::Layout: return "Layout (an embedded layout with a timeline)";
    }
    return "?";
}

// Apart from Node and Panel the match is exact: an Image does not satisfy Sprite, nor a Panel
// Layout. A new kind without a case here would match nothing.
bool kindMatches(Kind k, T t) {
    switch (k) {
    case Kind::Node: return true;
    case Kind::Button: return t == T::Button;
    case Kind::Text: return t == T::Text;
    case Kind::BitmapText: return t == T::BitmapText;
    case Kind::LoadingBar: return t == T::LoadingBar;
    case Kind::Slider: return t == T::Slider;
    case Kind::PageView: return t == T::PageView;
    case Kind::Sprite: return t == T::Sprite;
    case Kind::Image: return t == T::Image;
    case Kind::Panel: return t == T::Panel || t == T::Layout;
    case Kind::Particles: return t == T::ParticleSystem;
    case Kind::Layout: return t == T::Layout;
    }
    return false;
}

// "a/b": b is looked up below the first a, as the code does for slots and bars.
struct Need {
    // Slash-separated names. Each step searches the whole subtree, so the parts need not be direct
    // parent and child.
    std::string path;
    // Applies to the last name of the path; the elements on the way may be of any type.
    Kind kind;
};

// The timeline of the layout root ("") or of an embedded layout element, with the animations
// and frame events the code plays and listens to.
struct TimelineNeed {
    // Even with both lists empty, an entry demands that the timeline exists.
    std::string element;
    std::vector<std::string> animations;
    std::vector<std::string> events;
};

struct LayoutNeeds {
    std::vector<Need> needs;
    std::vector<TimelineNeed> timelines;
};

// The format must hold exactly one int conversion: fmt("item%03d", 7) gives "item007". Results
// beyond 63 characters would be cut.
std::string fmt(const char* f, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, n);
    return buf;
}

// Declared ahead because settings() calls it before its definition.
void add(LayoutNeeds& s, Kind k, std::initializer_list<const char*> names);

// The rows both settings popups share.
void settings(LayoutNeeds& s) {
    add(s, Kind::Node, {"bg"});
    add(s, Kind::Button, {"btn_close", "btn_music", "btn_sound", "btn_fullscreen", "btn_window_size"});
    add(s, Kind::Text, {"btn_music_state", "btn_sound_state", "slider_music_value", "slider_sound_value"});
    add(s, Kind::Slider, {"slider_music", "slider_sound"});
}

// The three counters must lie inside the bar, while the two add buttons may be anywhere in the
// layout, since their paths start at the root.
void topBar(LayoutNeeds& s) {
    s.needs.insert(s.needs.end(), {{"common_top_bar", Kind::Node},
                                   {"common_top_bar/text_gems", Kind::Text},
                                   {"common_top_bar/text_golds", Kind::Text},
                                   {"common_top_bar/text_stars", Kind::Text},
                                   {"btn_add_gold", Kind::Button},
                                   {"btn_add_gems", Kind::Button}});
}

// Each name is stored as a path, so "defeat_node/yanwu" may be passed as well as a plain name.
void add(LayoutNeeds& s, Kind k, std::initializer_list<const char*> names) {
    for (const char* n : names) s.needs.push_back({n, k});
}

// What the screens and the battle look up, by layout key.
const std::map<std::string, LayoutNeeds>& requirements() {
    // Built on the first call and kept until the program ends, so references into it stay good.
    // Inside the builder, the reference s survives later insertions because std::map does not move
    // its entries.
    static const std::map<std::string, LayoutNeeds> table = [] {
        std::map<std::string, LayoutNeeds> t;
        {
            LayoutNeeds& s = t["main_menu_csb"];
            add(s, Kind::Button, {"btn_play", "btn_setting", "btn_rate", "btn_fb", "btn_rank"});
        }
        {
            LayoutNeeds& s = t["main_menu_setting_csb"];
            settings(s);
        }
        {
            LayoutNeeds& s = t["ui_common_csb"];
            add(s, Kind::Node, {"bg"});
            add(s, Kind::Button, {"btn_ok", "btn_cancel"});
            add(s, Kind::Text, {"text"});
        }
        {
            LayoutNeeds& s = t["rate_csb"];
            add(s, Kind::Node, {"bg"});
            add(s, Kind::Button, {"btn_ok", "btn_cancel"});
        }
        {
            LayoutNeeds& s = t["fb_connect_csb"];
            add(s, Kind::Node, {"bg"});
            add(s, Kind::Button, {"btn_close", "btn_fb"});
        }
        // The bar's own file is held to the same paths as the screens that show it. A search tests
        // its starting element first, so a root that is itself named common_top_bar satisfies the
        // first part.
        topBar(t["common_top_bar_csb"]);
        {
            LayoutNeeds& s = t["select_csb"];
            topBar(s);
            add(s, Kind::Button, {"btn_shop", "btn_back", "btn_video", "btn_left", "btn_right"});
            add(s, Kind::PageView, {"page_view"});
            // Level buttons sit on the pages; the search covers an element's pages as well as its
            // children, so one path serves whichever page holds a level.
            for (int i = 1; i <= 18; ++i) s.needs.push_back({fmt("page_view/level%d", i), Kind::Button});
        }
        {
            LayoutNeeds& s = t["select_choose_mode_csb"];
            add(s, Kind::Node, {"bg", "suoluetu"});
            add(s, Kind::Button, {"btn_close", "btn_casual", "btn_tough", "btn_heroic"});
            add(s, Kind::BitmapText, {"text_level"});
            add(s, Kind::Text, {"text_rounds", "text_scores"});
        }
        // The code needs nothing here by name, only that the layout has a timeline.
        t["select_qizi_csb"].timelines.push_back({"", {}, {}});
        {
            LayoutNeeds& s = t["choose_turret_csb"];
            topBar(s);
            add(s, Kind::Node, {"main"});
            add(s, Kind::Button, {"btn_back", "btn_next", "btn_level1", "btn_level2", "btn_level3"});
            add(s, Kind::PageView, {"turret_page"});
            // Ids 7 to 18 give twelve cells. For id 7 the paths are "turret_page/item007",
            // "item007/turret007" and "item007/btn_t007"; the last two look the cell up from the
            // root again, not below turret_page.
            for (int id = 7; id <= 18; ++id) {
                std::string cell = fmt("item%03d", id);
                s.needs.push_back({"turret_page/" + cell, Kind::Panel});
                s.needs.push_back({cell + "/" + fmt("turret%03d", id), Kind::Sprite});
                s.needs.push_back({cell + "/" + fmt("btn_t%03d", id), Kind::Button});
            }
            add(s, Kind::Panel, {"turret_panel"});
            for (int n = 1; n <= 5; ++n) s.needs.push_back({fmt("turret_panel/turret_cao_%d", n), Kind::Image});
            add(s, Kind::Text, {"text_turret_name", "text_turret_des", "text_level_stats"});
            add(s, Kind::Sprite, {"intro_turret_icon"});
            add(s, Kind::LoadingBar, {"damage_bar", "range_bar"});
        }
        {
            LayoutNeeds& s = t["unlock_turret_csb"];
            add(s, Kind::Node, {"bg"});
            add(s, Kind::Button, {"btn_close", "btn_gold_unlock", "btn_gem_unlock"});
            add(s, Kind::Sprite, {"turret_icon"});
            add(s, Kind::Text, {"text_cost_gold", "text_cost_gem", "text_turret_name"});
        }
        {
            LayoutNeeds& s = t["choose_item_csb"];
            topBar(s);
            add(s, Kind::Node, {"main", "item_page"});
            add(s, Kind::Button, {"btn_back", "btn_play", "btn_buy_item"});
            // Same scheme as the turret cells, for ids 1 to 8: "item_page/item001", then
            // "item001/left_times_001" and "item001/btn_i001".
            for (int id = 1; id <= 8; ++id) {
                std::string cell = fmt("item%03d", id);
                s.needs.push_back({"item_page/" + cell, Kind::Panel});
                s.needs.push_back({cell + "/" + fmt("left_times_%03d", id), Kind::Text});
                s.needs.push_back({cell + "/" + fmt("btn_i%03d", id), Kind::Button});
            }
            add(s, Kind::Panel, {"item_panel"});
            for (int n = 1; n <= 3; ++n) s.needs.push_back({fmt("item_panel/item_cao_%d", n), Kind::Image});
            add(s, Kind::Text, {"text_item_name", "text_item_des"});
            add(s, Kind::Sprite, {"intro_item_icon"});
        }
        {
            LayoutNeeds& s = t["buy_item_csb"];
            add(s, Kind::Node, {"bg"});
            add(s, Kind::Button, {"btn_close", "btn_gold_buy", "btn_gem_buy"});
            add(s, Kind::Sprite, {"item_icon"});
            add(s, Kind::Text, {"text_cost_gold", "text_cost_gem"});
        }
        {
            LayoutNeeds& s = t["shop_csb"];
            topBar(s);
            add(s, Kind::Node, {"main"});
            add(s, Kind::Button, {"btn_back"});
            for (int n = 1; n <= 5; ++n) s.needs.push_back({fmt("gold_goods%d", n), Kind::Button});
        }
        {
            LayoutNeeds& s = t["loading_csb"];
            add(s, Kind::LoadingBar, {"jindu"});
            add(s, Kind::Text, {"text_tips"});
            add(s, Kind::Node, {"native_panel"});
        }
        {
            LayoutNeeds& s = t["play_csb"];
            add(s, Kind::Node, {"top_bar_normal", "top_bar_time", "top_bar_no_time", "turret_panel", "item_panel"});
            // Names such as text_gold_num are needed in all three bars. Without the bar in the
            // path, a search would stop at the first one and leave the others unchecked.
            for (const char* n : {"text_gold_num", "text_round_num", "text_score_num", "text_can_escape"})
                s.needs.push_back({std::string("top_bar_normal/") + n, Kind::Text});
            for (const char* n : {"text_gold_num", "text_has_kill", "text_score_num", "text_time"})
                s.needs.push_back({std::string("top_bar_time/") + n, Kind::Text});
            for (const char* n : {"jindu_kill", "jindu_time"})
                s.needs.push_back({std::string("top_bar_time/") + n, Kind::LoadingBar});
            for (const char* n : {"text_gold_num", "text_has_kill", "text_score_num", "text_can_escape"})
                s.needs.push_back({std::string("top_bar_no_time/") + n, Kind::Text});
            s.needs.push_back({"top_bar_no_time/jindu_kill", Kind::LoadingBar});
            for (int i = 1; i <= 5; ++i) {
                s.needs.push_back({fmt("turret_panel/turret%d", i), Kind::Node});
                // Scoped by slot because each slot has its own build_cost; the bare name would
                // find the first slot's for all five.
                s.needs.push_back({fmt("turret%d/build_cost", i), Kind::Text});
            }
            for (int i = 1; i <= 3; ++i) {
                s.needs.push_back({fmt("item_panel/item%d", i), Kind::Node});
                s.needs.push_back({fmt("item%d/left_times", i), Kind::Text});
            }
            add(s, Kind::Button, {"btn_play", "btn_speed_up", "btn_setting"});
        }
        {
            LayoutNeeds& s = t["turret_selected_csb"];
            add(s, Kind::Button, {"btn_levelup", "btn_sold"});
            add(s, Kind::Text, {"text_level", "levelup_cost", "sold_cost"});
        }
        {
            LayoutNeeds& s = t["play_setting_csb"];
            settings(s);
            add(s, Kind::Node, {"native_panel"});
            add(s, Kind::Button, {"btn_resume", "btn_restart", "btn_save"});
        }
        {
            LayoutNeeds& s = t["play_victory_csb"];
            add(s, Kind::Button, {"btn_ok"});
            // Has to be an embedded layout, not a plain panel: the timeline entry below is read
            // from the file this element names. The particle paths are followed into that file
            // too.
            add(s, Kind::Layout, {"victory_node"});
            for (const char* n : {"leftUp", "rightUp", "leftDown", "rightDown"})
                s.needs.push_back({std::string("victory_node/") + n, Kind::Particles});
            add(s, Kind::Node, {"unlock_turret_bg", "unlock_turret_text", "native_panel"});
            add(s, Kind::Text, {"unlock_turret_name"});
            add(s, Kind::Sprite, {"unlock_turret_icon"});
            // The event names equal the particle names, but they are separate demands: the
            // elements must exist, and the timeline must also hold frame events so named.
            s.timelines.push_back({"victory_node", {"shengcheng", "xunhuan"}, {"leftUp", "rightUp", "leftDown", "rightDown"}});
        }
        {
            LayoutNeeds& s = t["play_defeat_csb"];
            add(s, Kind::Button, {"btn_ok"});
            add(s, Kind::Layout, {"defeat_node"});
            add(s, Kind::Particles, {"defeat_node/yanwu", "defeat_node/boli"});
            add(s, Kind::Node, {"native_panel"});
            // No animation name is demanded here, only the frame event.
            s.timelines.push_back({"defeat_node", {}, {"particle"}});
        }
        {
            LayoutNeeds& s = t["play_result_csb"];
            add(s, Kind::Button, {"btn_menu", "btn_restart", "btn_rank"});
            add(s, Kind::Text, {"text_turret_sold", "text_item_used", "text_final_scores", "text_gold"});
            add(s, Kind::Sprite, {"left", "right"});
            add(s, Kind::Node, {"win_star1", "win_star2", "win_star3", "fail_star1", "fail_star2", "fail_star3"});
        }

        // Effects: walking and dying cycles by heading, the super turret's modes, one-shots.
        for (int id : {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 41, 43}) {
            // Ids are padded to three digits, so 14 becomes "e014_move_csb". A key misspelt in
            // this table is simply never looked up and gives no report.
            LayoutNeeds& s = t[fmt("e%03d_move_csb", id)];
            add(s, Kind::Sprite, {"self_spr"});
            s.timelines.push_back({"", {"moveRight", "moveUp", "moveLeft", "moveDown"}, {}});
        }
        for (const char* key : {"e014_dead_csb", "e015_dead_csb", "e016_dead_csb", "e017_dead_csb", "enemy_common_dead2_csb"})
            t[key].timelines.push_back({"", {"deadRight", "deadUp", "deadLeft", "deadDown"}, {}});
        {
            LayoutNeeds& s = t["super_turret_csb"];
            add(s, Kind::Node, {"enery_bar"});
            s.timelines.push_back({"", {"readyAni", "enterShoot", "shootAni", "quitShoot"}, {}});
        }
        // These need a timeline and nothing more; no element, animation or event is demanded by
        // name.
        for (const char* key : {"blue_explode_csb", "red_explode_csb", "jia_xue_csb", "jiguang_daji_csb", "jiqiang_daji_csb",
                                "quan_ping_attack_ani_csb", "time_machine_ani_csb", "turret_level_up_csb",
                                "xijin_zhuangzhi_csb", "xiu_li_csb"})
            t[key].timelines.push_back({"", {}, {}});
        return t;
    }();
    return table;
}

} // namespace

// Returns null when the sheet cannot be read or has no "frames" map. A sheet with an empty
// "frames" map gives an empty set instead, which is not an error in itself. The set belongs to
// m_sheets, and callers must not keep it longer than the validator.
const std::set<std::string>* LayoutValidator::sheetFrames(const std::string& sheet) {
    auto it = m_sheets.find(sheet);
    if (it != m_sheets.end()) return it->second.get();
    std::unique_ptr<std::set<std::string>> frames;
    auto plist = Plist::readFile(m_files, sheet);
    if (plist && plist->type() == Variant::Type::Map) {
        const auto& root = plist->asMap();
        auto f = root.find("frames");
        if (f != root.end() && f->second.type() == Variant::Type::Map) {
            frames = std::make_unique<std::set<std::string>>();
            for (const auto& [name, value] : f->second.asMap()) frames->insert(name);
        }
    }
    // Failures are stored as well, so a bad sheet is not read again for each layout that uses it.
    return (m_sheets[sheet] = std::move(frames)).get();
}

// Gives the parsed document or null. The report for a missing or unreadable file names only the
// first place that asked; later callers get the stored null and have to skip quietly.
std::shared_ptr<const LayoutDocument> LayoutValidator::load(const std::string& file, const std::string& where) {
    auto it = m_docs.find(file);
    if (it != m_docs.end()) return it->second;
    std::shared_ptr<const LayoutDocument> doc;
    auto textFile = m_files.readText(file);
    if (!textFile) {
        m_report.problem(where, "layout file " + file + " not found");
    } else {
        // Warnings mean a field fell back to its default: the file says something it does not get.
        std::vector<std::string> lines;
        // The log sink is shared by the whole program and this one writes to a local vector, so it
        // must be taken off before the vector goes out of scope. Lines below Warn are dropped
        // while it is installed.
        Log::setSink([&](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warn) lines.push_back(line);
        });
        doc = LayoutParser::parse(*textFile, file);
        Log::setSink(nullptr);
        // Filed under the layout itself, not under where, because the fault is in the file whoever
        // names it.
        for (const auto& line : lines) m_report.problem(file, line);
        if (!doc) m_report.problem(where, "layout file " + file + " does not load");
    }
    m_report.checked();
    // Null is stored too. checkRequirements later reads this map directly, so its entries have to
    // be tested before use.
    m_docs[file] = doc;
    return doc;
}

// Walks one file's element tree. The frames are those of that file's own sheets and are passed
// down unchanged; an embedded layout gets its own set through checkContents, so it cannot borrow
// frames from the layout around it.
void LayoutValidator::checkElement(const std::string& file, const LayoutElementDef& def,
                                   const std::set<std::string>& frames) {
    std::string where = file + ": \"" + def.name + "\"";
    // An unset picture is not counted as a check. A set one is either a file of its own or a frame
    // name, never tried as both.
    auto picture = [&](const LayoutElementDef::ImageRef& ref, const char* what) {
        if (ref.empty()) return;
        m_report.checked();
        if (ref.isFile) {
            if (!m_files.exists(ref.name)) m_report.problem(where, std::string(what) + " file " + ref.name + " not found");
        } else if (!frames.count(ref.name)) {
            m_report.problem(where, std::string(what) + " frame " + ref.name + " is in none of the layout's sheets");
        }
    };
    picture(def.image, "picture");
    picture(def.normal, "normal");
    picture(def.fill, "fill");
    picture(def.knob, "knob");
    picture(def.pressed, "pressed");
    picture(def.disabled, "disabled");
    // A button without a title draws no text, so its font is not checked. An empty font name is
    // accepted for all three types.
    bool usesFont = def.type == T::Text || def.type == T::BitmapText || (def.type == T::Button && !def.text.empty());
    if (usesFont && !def.font.empty()) {
        m_report.checked();
        if (!m_files.exists(def.font)) m_report.problem(where, "font " + def.font + " not found");
    }
    if (def.type == T::ParticleSystem) {
        m_report.checked();
        // Unlike a font or a picture, the particle file may not be left out.
        if (def.file.empty() || !m_files.exists(def.file)) m_report.problem(where, "particle file " + def.file + " not found");
    }
    if (def.type == T::Layout) {
        if (def.file.empty()) {
            m_report.problem(where, "embedded layout names no file");
        } else if (auto sub = load(def.file, where)) {
            checkContents(def.file, *sub);
        }
    }
    // Pages are held apart from children, so both lists have to be walked or the contents of page
    // views would go unchecked.
    for (const auto& c : def.children) checkElement(file, c, frames);
    for (const auto& p : def.pages) checkElement(file, p, frames);
}

// Pools the frames of all the file's sheets before looking at any element, since a picture may
// come from any of them.
void LayoutValidator::checkContents(const std::string& file, const LayoutDocument& doc) {
    // The file is marked before its elements are visited. Shared layouts are thus checked once,
    // and layouts that embed each other do not recurse forever here.
    if (!m_checked.insert(file).second) return;
    std::set<std::string> frames;
    for (const auto& sheet : doc.sheets) {
        m_report.checked();
        const auto* f = sheetFrames(sheet);
        // The remaining sheets are still used, so one bad sheet leads to this problem and then one
        // for each element picture that only it could supply.
        if (!f) {
            m_report.problem(file, "sheet " + sheet + " not found or not a sprite sheet");
            continue;
        }
        frames.insert(f->begin(), f->end());
    }
    checkElement(file, doc.root, frames);
    if (doc.timeline) {
        for (const auto& track : doc.timeline->tracks) {
            // Only Frame tracks have keys that name pictures.
            if (track.property != TimelineDef::Property::Frame) continue;
            // One line per track: a wrong sheet or naming scheme misses every key at once.
            std::vector<std::string> missing;
            for (const auto& key : track.keys) {
                m_report.checked();
                // Same rule as for element pictures: a file is looked for on disk, a frame in the
                // pooled sheets. If 3 of 12 keys fail, the line reads "3 of its 12 pictures" and
                // names the first.
                bool there = key.textIsFile ? m_files.exists(key.text) : frames.count(key.text) != 0;
                if (!there) missing.push_back(key.text);
            }
            if (!missing.empty())
                m_report.problem(file + ": timeline track \"" + track.target + "\"",
                                 std::to_string(missing.size()) + " of its " + std::to_string(track.keys.size()) +
                                     " pictures are in none of the layout's sheets (first: " + missing.front() + ")");
        }
    }
}

namespace {

// A null def means not found. def points into the document, so doc is carried along to say whose
// tree it is and to continue a path from there.
struct Found {
    const LayoutElementDef* def = nullptr;
    std::shared_ptr<const LayoutDocument> doc;  // the file the element belongs to
};

} // namespace

// Expects checkContents to have run for this file, as embedded layouts are found only if already
// in m_docs. A key with no table entry has no demands and passes without a check being counted.
void LayoutValidator::checkRequirements(const std::string& key, const std::string& file, const LayoutDocument& doc) {
    auto needsIt = requirements().find(key);
    if (needsIt == requirements().end()) return;
    const LayoutNeeds& wanted = needsIt->second;

    // Pre-order like GAMEUtility::seekNodeByName, through page views and into embedded layouts.
    std::function<Found(const LayoutElementDef&, const std::shared_ptr<const LayoutDocument>&, const std::string&)> find;
    // A std::function declared first and captured by reference, because the lambda calls itself
    // through it; it must not outlive this call.
    find = [&](const LayoutElementDef& def, const std::shared_ptr<const LayoutDocument>& owner,
               const std::string& name) -> Found {
        // The starting element counts as a match. In a path "a/a" the second part would therefore
        // find the first element again, not one below it.
        if (def.name == name) return {&def, owner};
        // Children come before pages, and pages before the embedded file. With duplicate names the
        // order decides which element has its type checked, so it has to stay that of the lookup
        // in the game.
        for (const auto& c : def.children)
            if (Found f = find(c, owner, name); f.def) return f;
        for (const auto& p : def.pages)
            if (Found f = find(p, owner, name); f.def) return f;
        if (def.type == T::Layout && !def.file.empty()) {
            // An embedded file that failed to load was reported by load(), so here it just yields
            // no match.
            auto it = m_docs.find(def.file);
            if (it != m_docs.end() && it->second)
                if (Found f = find(it->second->root, it->second, name); f.def) return f;
        }
        return {};
    };
    // A non-owning pointer: it shares ownership with an empty shared_ptr but points at doc. The
    // caller keeps the document alive for the length of this call.
    std::shared_ptr<const LayoutDocument> self(std::shared_ptr<const LayoutDocument>{}, &doc);

    for (const Need& need : wanted.needs) {
        m_report.checked();
        const LayoutElementDef* scope = &doc.root;
        std::shared_ptr<const LayoutDocument> owner = self;
        std::string path = need.path;
        Found found;
        // Narrows the scope one name at a time. For "turret_page/item007", the first round finds
        // turret_page and leaves "item007"; the second searches from turret_page, meets no slash
        // and stops. With no slash, substr(0, npos) takes the whole rest.
        while (true) {
            size_t slash = path.find('/');
            std::string part = path.substr(0, slash);
            found = find(*scope, owner, part);
            if (!found.def || slash == std::string::npos) break;
            scope = found.def;
            // The scope may have moved into an embedded file, so the owner has to move with it.
            owner = found.doc;
            path = path.substr(slash + 1);
        }
        // Names the full path, whichever part of it was missing. The kind is compared only once
        // the element is found, so a need gives at most one problem.
        if (!found.def) {
            m_report.problem(key + " (" + file + ")", "no element " + need.path);
        } else if (!kindMatches(need.kind, found.def->type)) {
            m_report.problem(key + " (" + file + ")", "element " + need.path + " is a " +
                                                          LayoutElementDef::typeName(found.def->type) + ", not a " +
                                                          kindName(need.kind));
        }
    }

    for (const TimelineNeed& need : wanted.timelines) {
        m_report.checked();
        std::shared_ptr<const TimelineDef> timeline = doc.timeline;
        std::string whose = need.element.empty() ? "the layout" : "\"" + need.element + "\"";
        if (!need.element.empty()) {
            Found f = find(doc.root, self, need.element);
            // Cleared so that a missing element, or one that is not an embedded layout, is
            // reported as having no timeline instead of being judged by the outer layout's.
            timeline = nullptr;
            if (f.def && f.def->type == T::Layout) {
                auto it = m_docs.find(f.def->file);
                // The embedded file's own timeline is taken; the element in the outer file only
                // names that file.
                if (it != m_docs.end() && it->second) timeline = it->second->timeline;
            }
        }
        std::string where = key + " (" + file + ")";
        if (!timeline) {
            m_report.problem(where, whose + " has no timeline");
            // Without a timeline, the missing names would only repeat the same fault.
            continue;
        }
        for (const auto& a : need.animations)
            if (!timeline->animation(a)) m_report.problem(where, whose + " has no animation \"" + a + "\"");
        // One problem for each missing name, so a renamed set shows up in full.
        for (const auto& e : need.events) {
            bool there = false;
            for (const auto& ev : timeline->events) there = there || ev.name == e;
            if (!there) m_report.problem(where, whose + " has no frame event \"" + e + "\"");
        }
    }
}

// Entry and key are matched by position alone: entry n of the list is the file for key n. An entry
// inserted or removed in the middle shifts all later ones, which then show up as missing elements.
void LayoutValidator::checkAll() {
    struct Table {
        GAMEResKeys::Table table;
        const char* file;
    };
    for (Table t : {Table{GAMEResKeys::Table::Ui, "xml/ui.xml"}, Table{GAMEResKeys::Table::Effect, "xml/effect.xml"}}) {
        m_report.checked();
        auto list = Plist::readFile(m_files, t.file);
        // Without a list there is nothing to follow; the other table is still checked.
        if (!list || list->type() != Variant::Type::List) {
            m_report.problem(t.file, "not found or not an array property list");
            continue;
        }
        const auto& entries = list->asList();
        int count = GAMEResKeys::count(t.table);
        // A wrong length does not end the check. With 10 entries for 12 keys, ids 0 to 9 are still
        // followed; surplus entries have no key and are left out.
        if (static_cast<int>(entries.size()) != count)
            m_report.problem(t.file, "holds " + std::to_string(entries.size()) + " entries for " + std::to_string(count) + " keys");
        for (int id = 0; id < count && id < static_cast<int>(entries.size()); ++id) {
            std::string key = GAMEResKeys::key(t.table, id);
            std::string where = std::string(t.file) + " entry " + std::to_string(id) + " (" + key + ")";
            if (entries[id].type() != Variant::Type::String || entries[id].asString().empty()) {
                m_report.problem(where, "is not a file name");
                continue;
            }
            std::string file = entries[id].asString();
            auto doc = load(file, where);
            // load() has already reported why, so the entry is skipped in silence.
            if (!doc) continue;
            checkContents(file, *doc);
            // Runs for each key, even when two keys name one file whose contents were checked
            // before, because each key has demands of its own.
            checkRequirements(key, file, *doc);
        }
    }
}

} // namespace bw::tool
