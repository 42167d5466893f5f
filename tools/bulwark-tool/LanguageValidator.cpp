/*
 * Works in two passes over the layouts. The first, in English, gathers the label texts and
 * remembers which unboxed texts lie inside their parents; the second repeats the walk for each
 * language, with the text table, the labels and the texts that code writes into layouts. Both
 * walks number a layout's nodes in the same order, and that number is the only link between a
 * node's English result and its translated one. The language is switched on the shared
 * GAMEResManage, so each load or lookup depends on the last setLanguage call. Measuring needs a
 * current GraphicsContext, which checkAll supplies when there is none.
 */
#include "LanguageValidator.h"

#include "data/GAMELanguage.h"
#include "data/GAMEResKeys.h"
#include "data/GAMEResManage.h"
#include "data/GAME_RES_TXT_ID.h"
#include "data/GAME_RES_UI_ID.h"
#include "guidance/GAMEHelpSystem.h"
#include "platform/FallbackText.h"
#include "platform/Files.h"
#include "platform/FontCache.h"
#include "platform/GraphicsContext.h"
#include "platform/NullRenderer.h"
#include "platform/TextLabel.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"

#include <cstdio>
#include <memory>

namespace bw::tool {

namespace {

// Texts the code writes itself, by their English (the label tables translate them).
const char* const kCodeLabels[] = {"Language", "Automatic", "%d turrets sold", "%d items used", "Level %d",
                                   "Max Level", "Continue the saved battle?", "Leaderboards", "No scores yet.",
                                   "No score yet for %s.", "Click or press Esc to close"};

// Text-table entries the screens write into a layout element: key prefix, layout, element.
struct CodeText {
    // Matched against the start of a key, so a row may hold a family ("turret_name_") or one whole
    // key ("continue_game_popup_text").
    const char* prefix;
    const char* file;
    const char* element;
};
// A key that begins with the prefixes of two rows is tried in both elements.
const CodeText kCodeTexts[] = {
    {"loading_tips_", "ui/loading.json", "text_tips"},
    {"turret_name_", "ui/choose_turret.json", "text_turret_name"},
    {"turret_describe_", "ui/choose_turret.json", "text_turret_des"},
    {"item_name_", "ui/choose_item.json", "text_item_name"},
    {"item_describe_", "ui/choose_item.json", "text_item_des"},
    {"continue_game_popup_text", "ui/ui_common.json", "text"},
    {"choose_", "ui/ui_common.json", "text"},
    {"play_fail_", "ui/ui_common.json", "text"},
    {"shop_not_enough_", "ui/ui_common.json", "text"},
    {"something_wrong_with_net", "ui/ui_common.json", "text"},
    {"yaojiang_", "ui/ui_common.json", "text"},
    {"use_time_machine_tips", "ui/ui_common.json", "text"},
    {"watch_video_and_install", "ui/ui_common.json", "text"},
};

// Bytes from 0x80 up count as letters, so UTF-8 text in any script passes, while "12/30" does not.
bool hasLetters(const std::string& s) {
    for (unsigned char c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80) return true;
    return false;
}

// Meant for a label already found to overflow. A box width of 0 means the label has no box, and
// the message then gives the text's own width. The font size is cut to a whole number: 13.7 is
// shown as 13.
std::string describe(TextLabel& label) {
    char buf[96];
    const Size box = label.dimensions();
    if (box.width > 0) std::snprintf(buf, sizeof buf, "overflows its %.0f x %.0f box", box.width, box.height);
    else std::snprintf(buf, sizeof buf, "is wider than its button (%.0f wide)", label.textSize().width);
    return std::string(buf) + " even at " + std::to_string(int(label.fittedFontSize())) + " pt";
}

// Pre-order, starting with the node itself, so the first of several elements with the same name
// wins. The pointer belongs to the tree and is good only while the root is held.
Node* findByName(Node& node, const std::string& name) {
    if (node.name() == name) return &node;
    for (const auto& c : node.children())
        if (Node* n = findByName(*c, name)) return n;
    return nullptr;
}

} // namespace

void LanguageValidator::checkAll() {
    // Text is laid out on the CPU; a null renderer is all the drawing needs.
    std::unique_ptr<GraphicsContext> graphics;
    // A context that is already current is used as it is. One made here belongs to the local
    // pointer and lasts until checkAll returns, after the resource manager has been deleted.
    if (!GraphicsContext::current()) {
        auto resolve = [](const std::string& n) { return Files::current().fullPath(n); };
        graphics = std::make_unique<GraphicsContext>(std::make_unique<NullRenderer>(NullRenderer::Pictures::SizesOnly), resolve);
        graphics->install();
    }
    GAMEResManage* res = GAMEResManage::getInstance();
    // English has to come first: m_englishLabels and m_fitsInEnglish must be complete before
    // checkLanguage reads them.
    res->setLanguage(GAMEResManage::English);
    for (int id = 0; id < UI_COUNT; ++id) {
        const std::string file = res->getResUi(static_cast<GAME_RES_UI_ID>(id)).asString();
        if (file.empty()) continue;
        LayoutLoader loader;
        // Restarts at 0 for each file, so a number is a node's position within its own layout.
        int index = 0;
        if (Rc<UiLayout> root = loader.load(file)) collectEnglish(file, *root, index);
    }
    for (const char* l : kCodeLabels) m_englishLabels.insert(l);
    for (const auto& lang : GAMELanguage::all()) checkLanguage(lang.code);
    // Leaves English set before the instance goes; pointers from getInstance are not to be used
    // past the deletion.
    res->setLanguage(GAMEResManage::English);
    GAMEResManage::deleteInstance();
}

// Each node takes a number before its children do, whether or not it is a text: the root is 0, its
// first child 1, that child's child 2, the root's second child 3 or later. Names would not do as
// keys, since they may repeat within a layout.
void LanguageValidator::collectEnglish(const std::string& file, Node& node, int& index) {
    const int mine = index++;
    if (auto* t = dynamic_cast<UiText*>(&node); t && hasLetters(t->string())) {
        m_englishLabels.insert(t->string());
        if (withinParent(node)) m_fitsInEnglish.insert(file + "#" + std::to_string(mine));
    }
    if (auto* b = dynamic_cast<UiButton*>(&node); b && hasLetters(b->titleText())) m_englishLabels.insert(b->titleText());
    for (const auto& c : node.children()) collectEnglish(file, *c, index);
}

// False also covers texts the test does not apply to: boxed ones, button captions, and those whose
// parent is absent or has no width. In the English pass this keeps them out of m_fitsInEnglish.
bool LanguageValidator::withinParent(Node& node) {
    auto* t = dynamic_cast<UiText*>(&node);
    Node* parent = node.parent();
    // A caption on a button (a round icon's name under it) is centred on it and may overhang.
    if (!t || t->label().dimensions().width > 0 || !parent || parent->contentSize().width <= 0 ||
        dynamic_cast<UiButton*>(parent))
        return false;
    // Unscaled text 200 wide at scale 0.5 gives w = 100. At x = 60 with anchor 0.5 it spans 10 to
    // 110, which fits a parent 120 wide. Half a unit of overhang is tolerated on either side.
    const float w = t->label().textSize().width * node.scaleX();
    const float left = node.position().x - node.anchorPoint().x * w;
    return left >= -0.5f && left + w <= parent->contentSize().width + 0.5f;
}

// Counts as one check however long the text is, but gives a problem for each code point
// missingGlyphs returns.
void LanguageValidator::checkGlyphs(const std::string& code, const std::string& where, const std::string& text) {
    GraphicsContext* g = GraphicsContext::current();
    std::string primary = g->resolve(UiText::kDefaultFont);
    std::string fallback = g->resolve(FallbackText::kFontName);
    if (fallback.empty()) fallback = FallbackText::kSystemFont;
    // The size only has to be some valid one; nothing is measured here.
    TTF_Font* font = g->fonts().font(primary, 20);
    TTF_Font* cjk = g->fonts().font(fallback, 20);
    m_report.checked();
    if (!font) {
        m_report.problem(code, "no label font " + std::string(UiText::kDefaultFont));
        return;
    }
    for (uint32_t cp : FallbackText::missingGlyphs(font, cjk, text)) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "character U+%04X is in no font", cp);
        m_report.problem(code + ": " + where, buf);
    }
}

// The code must be one that byCode knows, as its result is used directly; checkAll takes the codes
// from GAMELanguage::all().
void LanguageValidator::checkLanguage(const std::string& code) {
    GAMEResManage* res = GAMEResManage::getInstance();
    res->setLanguage(GAMELanguage::byCode(code)->platformId);
    const bool isEnglish = code == "en";

    // The text table: translated where the language has its own file, and every character drawable.
    for (int id = 0; id < GAMEResKeys::count(GAMEResKeys::Table::Text); ++id) {
        const char* key = GAMEResKeys::key(GAMEResKeys::Table::Text, id);
        const std::string text = res->getResText(static_cast<GAME_RES_TXT_ID>(id)).asString();
        // An id at or past the table's size counts as untranslated: with 100 entries, id 99 passes
        // and id 100 is noted. The text returned for it still has its characters checked.
        if (!isEnglish && static_cast<size_t>(id) >= res->tableSize(GAMEResKeys::Table::Text))
            m_englishOnly.push_back(code + ": " + key);
        checkGlyphs(code, key, text);
    }
    for (const auto& english : m_englishLabels) {
        // hasLetters let "x0" into the set because of its x, so such texts are dropped here rather
        // than noted as untranslated.
        if (english.find_first_not_of("0123456789+-x/:.% ") == std::string::npos) continue;  // counters like "x0"
        auto it = res->labels().find(english);
        if (it == res->labels().end()) {
            if (!isEnglish) m_englishOnly.push_back(code + ": \"" + english + "\"");
            continue;
        }
        // A label may hold several forms of one text; each is checked, with its form named in the
        // report.
        if (it->second.type() == Variant::Type::Map) {
            for (const auto& [form, text] : it->second.asMap()) checkGlyphs(code, "\"" + english + "\" (" + form + ")", text.asString());
        } else {
            checkGlyphs(code, "\"" + english + "\"", it->second.asString());
        }
    }

    // Every layout as the language builds it.
    for (int id = 0; id < UI_COUNT; ++id) {
        const std::string file = res->getResUi(static_cast<GAME_RES_UI_ID>(id)).asString();
        if (file.empty()) continue;
        LayoutLoader loader;
        // Must start at 0 and advance exactly as in collectEnglish, or the "file#index" lookups
        // would hit other nodes.
        int index = 0;
        if (Rc<UiLayout> root = loader.load(file)) checkLayoutTexts(code, file, *root, index);
    }
    checkCodeTexts(code);
}

void LanguageValidator::checkLayoutTexts(const std::string& code, const std::string& file, Node& node, int& index) {
    const int mine = index++;
    // Only texts that fitted in English are held to this, so a layout that overhangs by design is
    // not reported for each language.
    if (m_fitsInEnglish.count(file + "#" + std::to_string(mine))) {
        auto* t = dynamic_cast<UiText*>(&node);
        m_report.checked();
        if (t && !withinParent(node))
            m_report.problem(code + ": " + file + " \"" + node.name() + "\"",
                             "\"" + t->string() + "\" is wider than its place in " + node.parent()->name() +
                                 " (it has no box, so it cannot wrap or shrink)");
    }
    if (auto* t = dynamic_cast<UiText*>(&node); t && t->label().dimensions().width > 0 && hasLetters(t->string())) {
        m_report.checked();
        if (t->label().overflows())
            m_report.problem(code + ": " + file + " \"" + node.name() + "\"", "\"" + t->string() + "\" " + describe(t->label()));
    }
    if (auto* b = dynamic_cast<UiButton*>(&node)) {
        if (TextLabel* title = b->titleLabel(); title && hasLetters(title->string())) {
            m_report.checked();
            if (title->overflows())
                m_report.problem(code + ": " + file + " \"" + node.name() + "\"", "\"" + title->string() + "\" " + describe(*title));
        }
    }
    for (const auto& c : node.children()) checkLayoutTexts(code, file, *c, index);
}

// Puts each matching text into the real element, so its font, size and box decide the outcome. The
// layout is loaded anew for each row, and the strings set here stay in that copy.
void LanguageValidator::checkCodeTexts(const std::string& code) {
    GAMEResManage* res = GAMEResManage::getInstance();
    for (const CodeText& target : kCodeTexts) {
        LayoutLoader loader;
        Rc<UiLayout> root = loader.load(target.file);
        auto* text = root ? dynamic_cast<UiText*>(findByName(*root, target.element)) : nullptr;
        // Reported without a language code, and again for each language checked.
        if (!text) {
            m_report.problem(target.file, std::string("no text element \"") + target.element + "\"");
            continue;
        }
        const std::string prefix = target.prefix;
        for (int id = 0; id < GAMEResKeys::count(GAMEResKeys::Table::Text); ++id) {
            const std::string key = GAMEResKeys::key(GAMEResKeys::Table::Text, id);
            if (key.compare(0, prefix.size(), prefix) != 0) continue;
            text->setString(res->getResText(static_cast<GAME_RES_TXT_ID>(id)).asString());
            m_report.checked();
            if (text->label().overflows())
                m_report.problem(code + ": " + key + " in " + target.file + " \"" + target.element + "\"",
                                 "\"" + text->string() + "\" " + describe(text->label()));
        }
    }
    // The tutorial's speech box.
    for (int id = 0; id < GAMEResKeys::count(GAMEResKeys::Table::Text); ++id) {
        const std::string key = GAMEResKeys::key(GAMEResKeys::Table::Text, id);
        // rfind from position 0 can match only at the start. "new_help_" needs its own test
        // because it does not begin with "help_".
        if (key.rfind("new_help_", 0) != 0 && key.rfind("help_", 0) != 0) continue;
        // This box comes from no layout, so the label is built from GAMEHelpSystem's own font,
        // size and block constants.
        Rc<TextLabel> label = TextLabel::create(res->getResText(static_cast<GAME_RES_TXT_ID>(id)).asString(),
                                                GAMEHelpSystem::kTextFont, GAMEHelpSystem::kTextSize,
                                                {GAMEHelpSystem::kTextBlockWidth, GAMEHelpSystem::kTextBlockHeight}, HAlign::Center, VAlign::Center);
        m_report.checked();
        if (label->overflows())
            m_report.problem(code + ": " + key + " in the tutorial's text box", "\"" + label->string() + "\" " + describe(*label));
    }
}

} // namespace bw::tool
