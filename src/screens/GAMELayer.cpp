/*
 * Builds a screen from a layout and connects its common controls. The constructor takes the
 * visible area and starts listening for keys, initRootNode loads a layout and attaches it as
 * m_rootNode, and the initCommon functions then look elements up by name below that node and give
 * them handlers, so the layout has to be attached first. What the controls show is read from the
 * sound manager, the display control and the currency and star data rather than kept here. The
 * prefetch functions stand apart from this and load pictures of other screens ahead of time.
 */
#include "screens/GAMELayer.h"

#include "app/GAMESceneManager.h"
#include "app/GAMEUtility.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataStar.h"
#include "data/GAMEResManage.h"
#include "data/GAMESoundManage.h"
#include "platform/DisplayControl.h"
#include "platform/GraphicsContext.h"
#include "platform/KeyboardListener.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Timeline.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerPopup.h"

GAMELayer::GAMELayer() {
    auto& stage = bw::Stage::instance();
    m_visibleSize = stage.visibleSize();
    m_visibleOrigin = stage.visibleOrigin();
    setContentSize(m_visibleSize);
    auto keys = bw::KeyboardListener::create();
    // keyProcess is virtual and is called only when a key is released, so a subclass's override is
    // the one that runs.
    keys->onKeyReleased = [this](bw::KeyCode key, bw::Event& event) { keyProcess(key, event); };
    stage.eventDispatcher().addListener(keys, this);
}

bool GAMELayer::init() { return true; }

void GAMELayer::close() { removeFromParent(true); }

void GAMELayer::keyProcess(bw::KeyCode, bw::Event& event) { event.stopPropagation(); }

void GAMELayer::attachRootNode(const bw::Rc<bw::Node>& root) {
    // A null root leaves the present layout in place.
    if (!root) return;
    if (m_rootNode) m_rootNode->removeFromParent(true);
    // A plain pointer is enough because addChild below makes the layout a child of this layer; the
    // former layout was removed first, so only one is attached at a time.
    m_rootNode = root.get();
    addChild(root);
}

bool GAMELayer::initRootNode(GAME_RES_UI_ID id, bool fitToVisible, bool playTimeline, bool loopTimeline) {
    const bw::Variant& entry = GAMEResManage::getInstance()->getResUi(id);
    // An entry of another type counts as missing, just like an empty file name.
    std::string file = entry.type() == bw::Variant::Type::String ? entry.asString() : std::string();
    if (file.empty()) {
        BW_LOG_ERROR("no layout file for ui id %d in the ui table", static_cast<int>(id));
        return false;
    }
    bw::Rc<bw::UiLayout> root = bw::LayoutLoader::shared().load(file);
    if (!root) return false;  // the loader logged why
    // Fitted before it is attached, so subclasses that remember laid-out positions see the final ones.
    if (fitToVisible) root->fitTo(m_visibleSize);
    attachRootNode(root);
    if (playTimeline) {
        // A layout without a timeline still counts as built, and the result stays true.
        if (bw::Timeline* t = root->runTimeline()) t->play(0, loopTimeline);
    }
    return true;
}

namespace {
std::function<void(GAMELayer*)>& shownObserver() {
    // Built on first use, so an observer can be set without depending on the order in which
    // globals are initialised.
    static std::function<void(GAMELayer*)> observer;
    return observer;
}
} // namespace

void GAMELayer::prefetchLayout(GAME_RES_UI_ID id, std::function<void()> ready) {
    const bw::Variant& entry = GAMEResManage::getInstance()->getResUi(id);
    const std::string file = entry.type() == bw::Variant::Type::String ? entry.asString() : std::string();
    if (file.empty()) {
        // Called even with nothing to load, so a caller waiting for ready is not left hanging. In
        // this case it runs before prefetchLayout returns.
        if (ready) ready(); // the screen reports the missing entry when it builds
        return;
    }
    // The number the loader passes is ignored: ready runs whatever it is.
    bw::LayoutLoader::shared().prefetch(file, [ready = std::move(ready)](int) {
        if (ready) ready();
    });
}

void GAMELayer::prefetchNext(GAME_RES_UI_ID id) {
    const bw::Variant& entry = GAMEResManage::getInstance()->getResUi(id);
    const std::string file = entry.type() == bw::Variant::Type::String ? entry.asString() : std::string();
    if (file.empty()) return; // the screen reports the missing entry when it builds
    // Goes through prefetchPicture, which adds each loaded texture to m_heldPictures;
    // prefetchLayout keeps no reference of its own.
    for (const std::string& picture : bw::LayoutLoader::shared().pictureFiles(file, true)) prefetchPicture(picture);
}

void GAMELayer::decodeAhead(const std::string& file) {
    // Without a graphics context there is no texture cache to fill, so the call does nothing. The
    // empty callback keeps no reference to the texture.
    if (bw::GraphicsContext* g = bw::GraphicsContext::current(); g && !file.empty())
        g->textures().loadAsync(file, [](const bw::TexturePtr&) {});
}

void GAMELayer::prefetchPicture(const std::string& file) {
    bw::GraphicsContext* g = bw::GraphicsContext::current();
    if (!g || file.empty()) return;
    // Captures a share of the list and not the layer, so a load that finishes after the layer is
    // gone still has a list to write to. The list, and its hold on the textures, goes when the
    // layer and the last pending callback have let go of it. A picture that failed to load arrives
    // as null and is not kept.
    g->textures().loadAsync(file, [held = m_heldPictures](const bw::TexturePtr& texture) {
        if (texture) held->push_back(texture);
    });
}

// There is one observer for the whole program: a new one replaces the last, and an empty function
// turns the reports off.
void GAMELayer::setShownObserver(std::function<void(GAMELayer*)> observer) { shownObserver() = std::move(observer); }

void GAMELayer::entered() {
    bw::Layer::entered();
    // Screens are named by the scene trace; parts of a screen (the battle world) are not shown
    // on their own.
    if (shownObserver() && (m_isOverlay || dynamic_cast<GAMELayerPopup*>(this))) shownObserver()(this);
}

std::string GAMELayer::textResource(const std::string& key) {
    const bw::Variant& entry = GAMEResManage::getInstance()->getResText(key);
    return entry.type() == bw::Variant::Type::String ? entry.asString() : std::string();
}

// Copies the text and fills its marks from left to right: "%d x %s" with "800" and "600" gives
// "800 x 600". With too few values the remaining marks stay as they are, so "%d/%d" with only "3"
// gives "3/%d"; surplus values are dropped. Inserted values are not searched for marks. "%%" has
// no special meaning: "%%d" with "5" gives "%5".
std::string GAMELayer::fillIn(const std::string& text, std::initializer_list<std::string> values) {
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        // The length check comes before the look at the next character, so a "%" at the very end
        // is copied as plain text.
        const bool mark = text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'd' || text[i + 1] == 's');
        if (mark && next != values.end()) {
            out += *next++;
            // Steps over the letter of the mark; the loop itself steps over the "%".
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void GAMELayer::playButtonSound() { GAMESoundManage::getInstance()->playSound(SOUND_BTN_PRESSED); }

bw::UiButton* GAMELayer::findButton(const std::string& name) const {
    return dynamic_cast<bw::UiButton*>(GAMEUtility::seekNodeByName(m_rootNode, name));
}

bw::UiButton* GAMELayer::wireButton(const std::string& name, std::function<void()> action) {
    bw::UiButton* button = findButton(name);
    if (!button) {
        BW_LOG_WARN("layout has no button named \"%s\"", name.c_str());
        return nullptr;
    }
    // Replaces any handler the button had. A release outside the button arrives as Cancelled and
    // matches neither branch, so sliding off calls the action back. UiWidget::emit runs a copy of
    // the handler, so the action may wire the button anew while it runs.
    button->setTouchHandler([action = std::move(action)](bw::UiWidget*, bw::TouchPhase phase) {
        if (phase == bw::TouchPhase::Began) playButtonSound();
        else if (phase == bw::TouchPhase::Ended && action) action();
    });
    return button;
}

// --- common top bar ---

void GAMELayer::initCommonTopBar() {
    bw::Node* bar = GAMEUtility::seekNodeByName(m_rootNode, "common_top_bar");
    if (!bar) return;
    // The texts are looked up below the bar, but the two add buttons below the whole layout. A
    // text that is missing stays null and is skipped at each update.
    m_textGems = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(bar, "text_gems"));
    m_textGolds = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(bar, "text_golds"));
    m_textStars = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(bar, "text_stars"));
    if (bw::UiButton* b = findButton("btn_add_gold"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnAddGoldTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_add_gems"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnAddGemTouchEvent(s, p); });
    schedule("updateCommonTopBar", [this](float dt) { updateCommonTopBar(dt); });
    // Fills the counters at once, so they do not show the layout's own text until the first
    // scheduled update.
    updateCommonTopBar(0);
}

void GAMELayer::updateCommonTopBar(float) {
    // Currency and star data are checked separately; while one is absent, its texts keep what they
    // last showed.
    if (GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency) {
        if (m_textGems) m_textGems->setString(currency->getGemsNumStr());
        if (m_textGolds) m_textGolds->setString(currency->getGoldsNumStr());
    }
    if (GAMEDataStar* stars = GAMEDataManager::_dataStar) {
        if (m_textStars) m_textStars->setString(stars->getTotalGetedStarNumStr());
    }
}

void GAMELayer::btnAddGoldTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) GAMESceneManager::getInstance()->gotoShopScene();
}

// Opens the same shop scene as the gold button.
void GAMELayer::btnAddGemTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) GAMESceneManager::getInstance()->gotoShopScene();
}

// --- music, sound and close buttons ---

namespace {
// Shows a switch's state on its button and, where there is one, on its label. The label is
// searched for below the button's parent: a button named "btn_a" goes with a text named
// "btn_a_state".
void showSwitch(bw::UiButton* button, bool on, const char* onFrame, const char* offFrame) {
    // The switch pictures have no pressed twins; a state without a picture shows the normal one.
    button->setImages(on ? onFrame : offFrame, "", "");
    // A text named after the button with "_state" (where a layout has one) says it in words.
    if (bw::Node* parent = button->parent())
        if (auto* label = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(parent, button->name() + "_state")))
            label->setString(GAMELayer::textResource(on ? "settings_on" : "settings_off"));
}

// fillIn takes the values in order, so every translation of this text has to name the width before
// the height.
std::string windowSizeTitle(bw::WindowPreset size) {
    return GAMELayer::fillIn(GAMELayer::textResource("settings_window_size"),
                             {std::to_string(size.width), std::to_string(size.height)});
}

// Either button may be null, since callers pass on the result of a look-up or a cast; the other
// one is still updated.
void showDisplayState(bw::UiButton* fullscreen, bw::UiButton* windowSize) {
    bw::DisplayControl* display = bw::DisplayControl::current();
    if (!display) return;
    if (fullscreen) {
        fullscreen->setTitleText(GAMELayer::textResource("settings_fullscreen") + ": " +
                                 GAMELayer::textResource(display->isFullscreen() ? "settings_on" : "settings_off"));
    }
    if (windowSize) windowSize->setTitleText(windowSizeTitle(display->windowedSize()));
}
} // namespace

void GAMELayer::initCommonMusicBtn(const std::string& name) {
    bw::UiButton* button = findButton(name);
    if (!button) return;
    // Taken from the sound manager and not from the layout, so a screen opens with the right
    // picture even if the setting was changed elsewhere.
    showSwitch(button, GAMESoundManage::getInstance()->isMusicOn(), kMusicOnFrame, kMusicOffFrame);
    button->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnMusicTouchEvent(s, p); });
}

void GAMELayer::initCommonSoundBtn(const std::string& name) {
    bw::UiButton* button = findButton(name);
    if (!button) return;
    showSwitch(button, GAMESoundManage::getInstance()->isSoundOn(), kSoundOnFrame, kSoundOffFrame);
    button->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnSoundTouchEvent(s, p); });
}

void GAMELayer::initCommonVolumeSlider(const std::string& name, bool music) {
    auto* slider = dynamic_cast<bw::UiSlider*>(GAMEUtility::seekNodeByName(m_rootNode, name));
    if (!slider) return;
    bw::UiText* number = nullptr;
    if (bw::Node* parent = slider->parent())
        number = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(parent, name + "_value"));
    auto* sound = GAMESoundManage::getInstance();
    // Set before the handler is attached, so showing the stored level does not write it back or
    // play the button sound.
    slider->setValue(music ? sound->musicVolume() : sound->effectsVolume());
    // Reads the value back from the slider, so the number agrees with what the slider holds.
    if (number) number->setString(std::to_string(slider->value()));
    // Runs for steps of a drag as well as for the final value. finished is passed on to the sound
    // manager and also limits the sample sound to the end of the drag, which would otherwise
    // repeat at every step. For music no sample is played.
    slider->setValueHandler([music, number](bw::UiSlider*, int value, bool finished) {
        auto* sound = GAMESoundManage::getInstance();
        if (music) {
            sound->setMusicVolume(value, finished);
        } else {
            sound->setEffectsVolume(value, finished);
            // Let the player hear the level chosen.
            if (finished) playButtonSound();
        }
        if (number) number->setString(std::to_string(value));
    });
}

void GAMELayer::initCommonDisplayBtns(const std::string& fullscreenName, const std::string& windowSizeName) {
    bw::UiButton* fullscreen = findButton(fullscreenName);
    bw::UiButton* windowSize = findButton(windowSizeName);
    if (!bw::DisplayControl::current()) {
        if (fullscreen) fullscreen->setVisible(false);
        if (windowSize) windowSize->setVisible(false);
        return;
    }
    showDisplayState(fullscreen, windowSize);
    // Each button finds its twin when pressed, so neither keeps a pointer that could outlive it.
    const std::string twinOfFullscreen = windowSizeName, twinOfSize = fullscreenName;
    if (fullscreen) {
        // The pressed button comes in as the sender, so only its twin has to be looked up. The
        // sound and the action follow the same rule as wireButton, but the sender is needed here
        // and wireButton's action does not receive it.
        fullscreen->setTouchHandler([this, twinOfFullscreen](bw::UiWidget* s, bw::TouchPhase p) {
            if (p == bw::TouchPhase::Began) playButtonSound();
            if (p != bw::TouchPhase::Ended) return;
            bw::DisplayControl* display = bw::DisplayControl::current();
            if (!display) return;
            // The titles are written afterwards from what the display reports, so they show the
            // state it really reached.
            display->setFullscreen(!display->isFullscreen());
            showDisplayState(dynamic_cast<bw::UiButton*>(s), findButton(twinOfFullscreen));
        });
    }
    if (windowSize) {
        // In a window each press moves on to the next preset. The full-screen title is refreshed
        // too, because a press in full screen changes both.
        windowSize->setTouchHandler([this, twinOfSize](bw::UiWidget* s, bw::TouchPhase p) {
            if (p == bw::TouchPhase::Began) playButtonSound();
            if (p != bw::TouchPhase::Ended) return;
            bw::DisplayControl* display = bw::DisplayControl::current();
            if (!display) return;
            // In full screen the first press only comes back to the window at its size.
            if (display->isFullscreen()) display->setFullscreen(false);
            else display->setWindowedSize(display->nextPreset());
            showDisplayState(findButton(twinOfSize), dynamic_cast<bw::UiButton*>(s));
        });
    }
    // F11 and a window dragged to another size change the display too: the titles follow.
    struct Shown {
        bool fullscreen;
        bw::WindowPreset size;
    };
    // Not null here: the function has already returned if there is no display control.
    bw::DisplayControl* display = bw::DisplayControl::current();
    // The lambda is mutable because it carries the last state shown from one call to the next,
    // starting with the state the titles were just given.
    schedule("displayState", [this, fullscreenName, windowSizeName,
                              shown = Shown{display->isFullscreen(), display->windowedSize()}](float) mutable {
        bw::DisplayControl* now = bw::DisplayControl::current();
        // Compares first, so the look-ups and the title texts are only done again after a change.
        // A press on either button also counts as one: the handlers do not touch this copy, so the
        // next call writes the same titles once more.
        if (!now || (now->isFullscreen() == shown.fullscreen && now->windowedSize() == shown.size)) return;
        shown = {now->isFullscreen(), now->windowedSize()};
        showDisplayState(findButton(fullscreenName), findButton(windowSizeName));
    });
}

void GAMELayer::initCommonCloseBtn(const std::string& name) {
    bw::UiButton* button = findButton(name);
    if (!button) return;
    button->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnCloseTouchEvent(s, p); });
}

void GAMELayer::btnMusicTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        auto* sound = GAMESoundManage::getInstance();
        sound->setMusicOn(!sound->isMusicOn());
        // The picture follows the manager's state after the switch and goes on the button that was
        // pressed, so more than one button can share this handler.
        if (auto* button = dynamic_cast<bw::UiButton*>(sender))
            showSwitch(button, sound->isMusicOn(), kMusicOnFrame, kMusicOffFrame);
    }
}

// Works like btnMusicTouchEvent, but for the sound switch and its own pair of pictures.
void GAMELayer::btnSoundTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        auto* sound = GAMESoundManage::getInstance();
        sound->setSoundOn(!sound->isSoundOn());
        if (auto* button = dynamic_cast<bw::UiButton*>(sender))
            showSwitch(button, sound->isSoundOn(), kSoundOnFrame, kSoundOffFrame);
    }
}

// close is virtual, so a screen that overrides it is closed its own way. It can drop the last
// outside reference to the layer, so no member should be used after it.
void GAMELayer::btnCloseTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) close();
}
