/*
 * Builds the wave controls once in create and rewrites them on each refresh from what the world
 * and its round manager report. The coming round's entries come from its round file, which refresh
 * reads again only when the round to show changes. Texts and visibility are set first and
 * layoutStrip follows, because it places the pieces from their current widths. The buttons decide
 * nothing themselves: a tap goes to the world. The parts are children of this node, which is why
 * plain pointers to them are enough.
 */
#include "battle/world/GAMEWaveControlHud.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>

#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataEnemy.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEEnemyAttr.h"
#include "data/GAMEResManage.h"
#include "platform/ColorLayer.h"
#include "platform/Files.h"
#include "platform/GraphicsContext.h"
#include "platform/Sprite.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayer.h"

namespace {

constexpr float kTopBarBottom = 72;   // the HUD layout's top bar: 8 from the top, 64 high
constexpr float kStripLeft = 184;     // under the round counter
constexpr float kStripHeight = 44;
constexpr float kPortraitSize = 44;
constexpr float kEntryWidth = 76;
constexpr float kMarkSize = 16;
constexpr float kBottomBars = 85;     // the turret and item bars' margin
constexpr bw::Color3 kText{244, 235, 208};
constexpr bw::Color3 kGold{242, 193, 78};
constexpr bw::Color4 kOutline{20, 22, 30, 255};

GAMEDataLevel* level() { return GAMEDataManager::_dataLevel; }

// An entry of the table that holds no string gives an empty text, so callers need no check of
// their own.
std::string textOf(GAME_RES_TXT_ID id) {
    const bw::Variant& v = GAMEResManage::getInstance()->getResText(id);
    return v.type() == bw::Variant::Type::String ? v.asString() : std::string();
}

// A text of the table with its "{n}" filled in (the tables hold no format directives).
std::string textWith(GAME_RES_TXT_ID id, int n) {
    // Only the first "{n}" is replaced, and its 3 characters go whole: "in {n} s" with 12 gives
    // "in 12 s". A text without the marker comes back unchanged.
    std::string s = textOf(id);
    const size_t at = s.find("{n}");
    if (at != std::string::npos) s.replace(at, 3, std::to_string(n));
    return s;
}

bw::Rc<bw::UiText> makeText(const std::string& s, float size, bw::Color3 color) {
    bw::Rc<bw::UiText> t = bw::UiText::create(s, bw::UiText::kDefaultFont, size);
    t->setTextColor(color);
    t->enableOutline(kOutline, 2);
    return t;
}

// The sound belongs to the press and the action to the release, so a touch that begins but never
// reaches Ended clicks without acting. The handler keeps the action for the button's life, so
// whatever the action captures must live as long.
bw::Rc<bw::UiButton> makeButton(const std::string& name, const std::string& style, const std::string& title, float size,
                                std::function<void()> action) {
    bw::Rc<bw::UiButton> b = bw::UiButton::create();
    b->setName(name);
    b->setImages(style + ".png", style + "_pressed.png", style + "_disabled.png");
    b->setTitle(title, bw::UiText::kDefaultFont, size, kText);
    b->setTouchEnabled(true);
    b->setTouchHandler([action = std::move(action)](bw::UiWidget*, bw::TouchPhase phase) {
        if (phase == bw::TouchPhase::Began) GAMELayer::playButtonSound();
        else if (phase == bw::TouchPhase::Ended && action) action();
    });
    return b;
}

// The modes that play round files; the strip shows a coming round only for these.
bool isWaveMode(int mode) { return mode == 0 || mode == 3; }

// What the bursts of the kill and time levels draw from.
constexpr int kBurstKinds[2] = {14, 15};

// Pads the id to three digits: 14 gives "images/enemy_e014.png". portraitNames and showEntries
// both build their names here, so the pictures decoded ahead are the ones the strip asks for.
std::string portraitName(int enemyId) {
    char name[48];
    std::snprintf(name, sizeof name, "images/enemy_e%03d.png", enemyId);
    return name;
}

} // namespace

// The world is kept as a plain pointer and must be set before build, which copies it into the
// button actions.
bw::Rc<GAMEWaveControlHud> GAMEWaveControlHud::create(GAMEWorld* world, bw::Vec2 visibleOrigin, bw::Size visibleSize) {
    auto hud = bw::makeRc<GAMEWaveControlHud>();
    hud->m_world = world;
    hud->setName(kName);
    hud->build(visibleOrigin, visibleSize);
    // Held so that no purge during the battle sends a round's portraits back to the frame's decoding.
    if (bw::GraphicsContext* g = bw::GraphicsContext::current()) {
        // A name whose texture is not found is skipped; nothing is loaded at this point.
        for (const std::string& name : portraitNames())
            if (bw::TexturePtr t = g->textures().find(name)) hud->m_portraitPictures.push_back(t);
    }
    return hud;
}

// The part positions count from the visible area's lower left corner o. Whatever depends on a
// text's width gets its place later, in layoutStrip.
void GAMEWaveControlHud::build(bw::Vec2 o, bw::Size v) {
    GAMEWorld* world = m_world;
    const float top = o.y + v.height;

    // The build phase: a prompt and the start button, above the bottom bars.
    auto panel = bw::Node::create();
    panel->setName("build_phase_panel");
    // In the bottom margin between the turret and item bars, clear of the plots.
    panel->setPosition(o.x + v.width * 0.5f, o.y + kBottomBars / 2);
    m_buildPanel = panel.get();
    addChild(panel);
    auto prompt = makeText(textOf(TXT_WAVE_BUILD_PROMPT), 22, kText);
    prompt->setName("build_phase_prompt");
    prompt->setAlignment(bw::HAlign::Center, bw::VAlign::Center);
    // The panel's centre is 42.5 above the bottom, so 42.5 + 22 puts the prompt's centre at 107,
    // which is 22 above the 85 high margin.
    prompt->setPosition(0, kBottomBars / 2 + 22);
    panel->addChild(prompt);
    auto start = makeButton("btn_start", "images/btn_green", textOf(TXT_WAVE_START), 30, [world] { world->btnPlayTouchEvent(); });
    start->setScale(0.8f);
    m_startButton = start.get();
    panel->addChild(start);
    // Hidden until a refresh finds the world in its build phase.
    panel->setVisible(false);

    // The next round, under the round counter.
    auto strip = bw::Node::create();
    strip->setName("next_round_strip");
    // The strip's lower edge lies 72 + 4 + 44 = 120 below the top, which leaves a gap of 4 under
    // the top bar.
    strip->setPosition(o.x + kStripLeft, top - kTopBarBottom - 4 - kStripHeight);
    m_strip = strip.get();
    addChild(strip);
    // The width of 100 holds only until layoutStrip fits the back to its contents.
    auto back = bw::ColorLayer::create({20, 22, 30, 170}, {100, kStripHeight});
    m_stripBack = back.get();
    strip->addChild(back);
    auto label = makeText(textOf(TXT_WAVE_NEXT_ROUND), 18, kText);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(8, kStripHeight / 2);
    m_stripLabel = label.get();
    strip->addChild(label);
    auto row = bw::Node::create();
    m_entryRow = row.get();
    strip->addChild(row);
    auto time = makeText("", 18, kText);
    time->setName("next_round_time");
    time->setAnchorPoint({0, 0.5f});
    m_timeText = time.get();
    strip->addChild(time);
    auto call = makeButton("btn_call_round", "images/btn_green_small", "", 22, [world] { world->btnCallRoundTouchEvent(); });
    call->setScale(0.7f);
    call->setVisible(false);
    m_callButton = call.get();
    strip->addChild(call);

    auto booking = makeText("", 20, kGold);
    booking->setName("call_booking");
    booking->setAnchorPoint({0, 0.5f});
    booking->setPosition(o.x + kStripLeft + 8, top - kTopBarBottom - 4 - kStripHeight - 16);  // under the strip
    booking->setVisible(false);
    m_booking = booking.get();
    addChild(booking);
}

// Reads and parses the file on each call, so call it when the round changes and not each frame. An
// unknown difficulty, an unreadable file and one that does not parse all give an empty list.
std::vector<GAMEWaveControlHud::Entry> GAMEWaveControlHud::roundEntries(int round) {
    std::vector<Entry> out;
    const std::string file = GAMERoundManage::roundFileName(level()->getCurrLevel(), round, level()->getDifficulty());
    if (file.empty()) return out;
    std::optional<std::string> text = bw::Files::current().readText(file);
    std::vector<bw::Rc<EnemyConfig>> configs;
    if (!text || GAMERoundManage::parseRoundText(*text, configs) != GAMERoundManage::RoundFileStatus::Ok) return out;
    for (const auto& c : configs) {
        Entry* found = nullptr;
        for (Entry& e : out)
            if (e.enemyId == c->m_enemyId) found = &e;
        // Ids 3, 5, 3 give two entries, 3 with count 2 and 5 with count 1. A kind without
        // attributes is left out altogether. The pointer is taken after push_back, since growing
        // the vector moves its entries.
        if (!found) {
            const GAMEEnemyAttr* attr = GAMEDataManager::_dataEnemy ? GAMEDataManager::_dataEnemy->getEnemyAttr(c->m_enemyId) : nullptr;
            if (!attr) continue;
            out.push_back({c->m_enemyId, 0, attr->isFlying(), attr->immuneType != GAMEEnemyAttr::kNoImmunity});
            found = &out.back();
        }
        found->count += 1;
    }
    return out;
}

// Needs only the level data and no HUD, so it can run before the battle exists. The set keeps a
// kind that comes in several rounds from being named twice.
std::vector<std::string> GAMEWaveControlHud::portraitNames() {
    std::set<int> ids;
    if (!level()) return {};
    const int mode = level()->getMode();
    if (isWaveMode(mode)) {
        for (int round = 0; round < level()->getRound(); ++round)
            for (const Entry& e : roundEntries(round)) ids.insert(e.enemyId);
    } else if (mode == 1 || mode == 2) {
        ids = {kBurstKinds[0], kBurstKinds[1]};
    }
    std::vector<std::string> names;
    for (int id : ids) names.push_back(portraitName(id));
    return names;
}

// m_entries and m_portraits are refilled together and share their indices; enemyIdAt relies on
// that. The old portrait pointers are dropped along with the children they pointed to.
void GAMEWaveControlHud::showEntries(const std::vector<Entry>& entries) {
    m_entries = entries;
    m_entryRow->removeAllChildren();
    m_portraits.clear();
    GAMEResManage* res = GAMEResManage::getInstance();
    float x = 0;
    for (const Entry& e : entries) {
        char name[48];
        bw::Rc<bw::Sprite> portrait = res->getSprite(portraitName(e.enemyId));
        const bw::Size size = portrait->contentSize();
        if (size.width > 0) portrait->setScale(kPortraitSize / size.width);
        std::snprintf(name, sizeof name, "next_enemy_%d", e.enemyId);
        portrait->setName(name);
        portrait->setPosition(x + kPortraitSize / 2, kStripHeight / 2);
        m_entryRow->addChild(portrait);
        m_portraits.push_back(portrait.get());
        // A count of 0 stands for an unknown number, as with the random bursts, and gets no label.
        if (e.count > 0) {
            auto count = makeText("x" + std::to_string(e.count), 16, kText);
            count->setAnchorPoint({0, 0.5f});
            count->setPosition(x + kPortraitSize + 2, kStripHeight / 2 - 8);
            m_entryRow->addChild(count);
        }
        // Marks sit right of the portrait, above the count. The first is centred at x + 54 and a
        // second one 17 further on; a kind that is only immune has its shield in the first place,
        // without a gap.
        float markX = x + kPortraitSize + 2 + kMarkSize / 2;
        for (int k = 0; k < 2; ++k) {
            const bool on = k == 0 ? e.flying : e.immune;
            if (!on) continue;
            bw::Rc<bw::Sprite> mark = res->getSpriteBySpriteFrameName(k == 0 ? "images/icon_wing.png" : "images/icon_shield.png");
            const bw::Size ms = mark->contentSize();
            if (ms.width > 0) mark->setScale(kMarkSize / ms.width);
            mark->setName(k == 0 ? "mark_flying" : "mark_immune");
            mark->setPosition(markX, kStripHeight / 2 + 9);
            m_entryRow->addChild(mark);
            markX += kMarkSize + 1;
        }
        // A bare portrait takes 44 + 6 = 50, one with a count or a mark 76. The two burst kinds
        // therefore make a row 100 wide.
        x += e.count > 0 || e.flying || e.immune ? kEntryWidth : kPortraitSize + 6;
    }
    // layoutStrip reads this width to place the time text after the row.
    m_entryRow->setContentSize({x, kStripHeight});
}

// Walks from left to right, each piece starting where the one before it ends. With a label 90 wide
// the row starts at 8 + 90 + 10 = 108, and a row of 100 puts the time at 208. The button's content
// size leaves out its scale, hence the multiplication; half of it is added because the button is
// placed by its centre.
void GAMEWaveControlHud::layoutStrip() {
    float x = 8 + m_stripLabel->contentSize().width + 10;
    m_entryRow->setPosition(x, 0);
    x += m_entryRow->contentSize().width;
    m_timeText->setPosition(x, kStripHeight / 2);
    x += m_timeText->contentSize().width + 10;
    m_stripBack->setContentSize({x, kStripHeight});
    const bw::Size call = m_callButton->contentSize();
    m_callButton->setPosition(x + 8 + call.width * m_callButton->scale() / 2, kStripHeight / 2);
}

std::string GAMEWaveControlHud::timeText() const { return m_timeText ? m_timeText->string() : std::string(); }

// A hidden button keeps its last title, so visibility is checked first and an outdated offer is
// not reported.
std::string GAMEWaveControlHud::callText() const {
    return m_callButton && m_callButton->isVisible() ? m_callButton->titleText() : std::string();
}

// Does nothing until the world has a round manager. A dt of 0 is allowed: it updates the display
// without using up the booking line's time.
void GAMEWaveControlHud::refresh(float dt) {
    GAMEWorld* w = m_world;
    GAMERoundManage* rounds = w ? w->roundManage() : nullptr;
    if (!w || !rounds) return;
    m_buildPanel->setVisible(w->isBuildPhase() && !w->m_isWin && !w->m_isOver);

    const int mode = level()->getMode();
    std::string time;
    if (isWaveMode(mode)) {
        // m_currRound is -1 before the first round, so next is then 0. In a level of 5 rounds next
        // reaches 5 while round 4 is in play, and the strip turns to its last-round text with no
        // entries.
        const int next = rounds->m_currRound + 1;
        const bool last = next >= level()->getRound();
        if (next != m_shownRound) {
            m_shownRound = next;
            showEntries(last ? std::vector<Entry>{} : roundEntries(next));
            m_stripLabel->setString(textOf(last ? TXT_WAVE_LAST_ROUND : TXT_WAVE_NEXT_ROUND));
        }
        if (last) time.clear();
        else if (w->isBuildPhase()) time = textOf(TXT_WAVE_NEXT_AFTER_START);
        else time = textWith(TXT_WAVE_NEXT_IN, static_cast<int>(std::ceil(rounds->secondsUntilNextRound())));
    } else if (mode == 1 || mode == 2) {
        // Here -1 marks the burst entries as shown. The field starts at -2, so they are built once
        // and then stay.
        if (m_shownRound != -1) {
            m_shownRound = -1;
            // What the bursts bring: the two kinds they draw from (no counts: bursts are random).
            showEntries({{kBurstKinds[0], 0, false, false}, {kBurstKinds[1], 0, false, false}});
            m_stripLabel->setString(textOf(TXT_WAVE_NEXT_ROUND));
        }
        const float at = rounds->nextToughening();
        time = mode == 1 ? textWith(TXT_WAVE_NEXT_KILLS, static_cast<int>(at))
                         : textWith(TXT_WAVE_NEXT_SECONDS, static_cast<int>(std::ceil(at)));
    }
    m_strip->setVisible(mode == 0 || mode == 1 || mode == 2 || mode == 3);
    m_timeText->setString(time);

    // The manager does not decide about pauses here, so the pause is added: the button is hidden
    // while the world would refuse the call.
    const bool callable = rounds->canCallNextRound() && !w->m_isPaused;
    m_callButton->setVisible(callable);
    if (callable) {
        const std::string title = textWith(TXT_WAVE_CALL_ROUND, rounds->callGold());
        if (m_callButton->titleText() != title) m_callButton->setTitleText(title);
    }
    // After the texts, row and title have their new sizes, or the strip would be laid out for the
    // old ones.
    layoutStrip();

    if (m_bookingLeft > 0) {
        m_bookingLeft -= dt;
        if (m_bookingLeft <= 0) m_booking->setVisible(false);
    }
}

// A second call while the line is up replaces its gold and starts the full time again; refresh
// counts it down and hides the line.
void GAMEWaveControlHud::bookCall(int gold) {
    m_booking->setString(textWith(TXT_WAVE_CALL_BOOKED, gold));
    m_booking->setVisible(true);
    m_bookingLeft = kBookingSeconds;
}

// 0 also answers for a hidden strip, whose portraits still exist and could otherwise be hit.
int GAMEWaveControlHud::enemyIdAt(bw::Vec2 screenPoint) const {
    if (!m_strip->isVisible()) return 0;
    for (size_t i = 0; i < m_portraits.size() && i < m_entries.size(); ++i)
        if (m_portraits[i]->hitTest(screenPoint)) return m_entries[i].enemyId;
    return 0;
}
