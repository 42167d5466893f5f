/*
 * Builds a popup in code, without a layout file, that lists the game's actions beside their
 * current keys. show() pauses a running battle, if there is one, and then pushes the popup. init()
 * gets its rows by splitting the text of listText(), so the two must agree on one line per action
 * with a tab before the keys. The close button, a background touch and the back key all end in
 * close().
 */
#include "screens/GAMELayerKeyList.h"

#include <algorithm>

#include "battle/world/GAMEWorld.h"
#include "platform/KeyTable.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiText.h"

namespace {
constexpr float kPanelWidth = 720.0f;
constexpr float kPanelHeight = 560.0f;
constexpr float kMargin = 36.0f;
constexpr float kFontSize = 17.0f;
constexpr float kLineHeight = 20.5f;
constexpr float kKeysColumn = 400.0f;
constexpr bw::Color3 kInk{236, 232, 220};
constexpr bw::Color3 kKeyInk{0xf2, 0xc1, 0x4e};
} // namespace

bw::Rc<GAMELayerKeyList> GAMELayerKeyList::create() {
    auto layer = bw::makeRc<GAMELayerKeyList>();
    if (!layer->init()) return nullptr;
    return layer;
}

void GAMELayerKeyList::show() {
    // Asking again while the list is on top does nothing, so lists do not pile up.
    if (dynamic_cast<GAMELayerKeyList*>(topLayerPopup())) return;
    bw::Rc<GAMELayerKeyList> list = create();
    if (!list) return;
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    // Only a battle that this call itself pauses gets the resuming call-back; one already paused,
    // won or lost is left as it is.
    if (world && world->isRunning() && !world->m_isPaused && !world->m_isWin && !world->m_isOver) {
        world->gamePause(false, false);
        list->m_closeCallBack = [] {
            // Looks the world up again, since the one paused may no longer exist when the
            // call-back runs.
            if (GAMEWorld* w = GAMEWorld::existingGameWorld()) w->gameResume();
        };
    }
    pushLayerPopup(list.get());
}

std::string GAMELayerKeyList::listText() {
    const bw::KeyTable& table = bw::KeyTable::current();
    std::string out;
    for (bw::InputAction a : bw::KeyTable::actions()) {
        // The menu and enter keys are the system's own; the list is for the game's.
        if (a == bw::InputAction::Menu || a == bw::InputAction::Enter) continue;
        const std::string keys = table.keyNames(a);
        const std::string what = textResource(std::string("key_action_") + bw::KeyTable::name(a));
        // Actions with no key bound or no description get no row.
        if (keys.empty() || what.empty()) continue;
        out += what + "\t" + keys + "\n";
    }
    return out;
}

bool GAMELayerKeyList::init() {
    bw::Rc<bw::Node> root = bw::Node::create();
    root->setContentSize(m_visibleSize);
    bw::Rc<bw::UiPanel> bg = bw::UiPanel::create();
    bg->setName("bg");
    bg->setContentSize({kPanelWidth, kPanelHeight});
    // If the picture can't be set, a plain dark fill stands in behind the light text.
    if (!bg->setBackgroundImage("images/ui_panel_large.png")) bg->setBackgroundColor({34, 40, 52}, 240);
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition(m_visibleSize.width * 0.5f, m_visibleSize.height * 0.5f);
    root->addChild(bg);

    bw::Rc<bw::UiText> title = bw::UiText::create(textResource("keys_title"), bw::UiText::kDefaultFont, 30);
    title->setName("text_title");
    title->setTextColor(kKeyInk);
    title->setAnchorPoint({0.5f, 1.0f});
    title->setPosition(kPanelWidth * 0.5f, kPanelHeight - 24);
    bg->addChild(title);

    // Two columns: what it does, and its keys.
    std::vector<std::pair<std::string, std::string>> rows;
    const std::string text = listText();
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        const size_t tab = line.find('\t');
        // For "Jump\tSpace" the tab is at 4, giving "Jump" and "Space"; a line without a tab
        // becomes a row with no keys.
        rows.emplace_back(line.substr(0, tab), tab == std::string::npos ? std::string() : line.substr(tab + 1));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const float x = kMargin;
        // The first row's top is at 560 - 76 = 484, and row 10 is at 484 - 205 = 279. Nothing
        // scrolls, so a much longer list would run down into the hint at the bottom.
        const float y = kPanelHeight - 76 - kLineHeight * static_cast<float>(i);
        bw::Rc<bw::UiText> what = bw::UiText::create(rows[i].first, bw::UiText::kDefaultFont, kFontSize);
        what->setTextColor(kInk);
        what->setAnchorPoint({0, 1});
        what->setPosition(x, y);
        bg->addChild(what);
        bw::Rc<bw::UiText> keys = bw::UiText::create(rows[i].second, bw::UiText::kDefaultFont, kFontSize);
        keys->setTextColor(kKeyInk);
        keys->setAnchorPoint({0, 1});
        keys->setPosition(kKeysColumn, y);
        bg->addChild(keys);
    }
    bw::Rc<bw::UiText> hint = bw::UiText::create(textResource("keys_file_hint"), bw::UiText::kDefaultFont, 15);
    hint->setTextColor(kInk);
    hint->setAnchorPoint({0.5f, 0});
    hint->setPosition(kPanelWidth * 0.5f, 22);
    bg->addChild(hint);

    bw::Rc<bw::UiButton> closeButton = bw::UiButton::create();
    closeButton->setName("btn_close");
    closeButton->setImages("images/btn_round_close.png", "images/btn_round_close_pressed.png", "");
    closeButton->setScale(0.7f);
    closeButton->setPosition(kPanelWidth - 30, kPanelHeight - 30);
    closeButton->setTouchHandler([this](bw::UiWidget*, bw::TouchPhase phase) {
        if (phase == bw::TouchPhase::Began) playButtonSound();
        if (phase == bw::TouchPhase::Ended) this->close();
    });
    bg->addChild(closeButton);
    attachRootNode(root);
    runCommonShowLayer({});
    return true;
}

bool GAMELayerKeyList::onTouchBeganBg(bw::Touch&, bw::Event&) { return true; }

// Closes wherever the touch ended; its position is not looked at.
void GAMELayerKeyList::onTouchEndedBg(bw::Touch&, bw::Event&) { close(); }

void GAMELayerKeyList::close() {
    // The flag is set before the base close, so a second request, such as a key press after a
    // touch, does not close twice.
    if (m_closing) return;
    m_closing = true;
    GAMELayerPopup::close();
}

void GAMELayerKeyList::keyProcess(bw::KeyCode key, bw::Event& event) {
    // Comes before the test, so other keys stop here too and not just the one that closes the
    // list.
    event.stopPropagation();
    if (key == bw::InputAction::Back) close();
}
