// GAMELayer: the base of every screen layer: the visible size and origin read once, a keyboard
// listener on the layer (the top-most layer hears keys first) that hands released keys to
// keyProcess, the screen's layout loaded through the resource catalogue, and ready-made wiring
// for the common top bar (counters redrawn every frame), the music, sound and close buttons.
// Buttons follow one rule: the button sound on touch-down, the action on touch-up.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/GAME_RES_UI_ID.h"
#include "platform/Event.h"
#include "platform/InputTypes.h"
#include "platform/Layer.h"
#include "platform/Texture2D.h"

namespace bw {
class UiButton;
class UiText;
class UiWidget;
}

class GAMELayer : public bw::Layer {
public:
    static constexpr const char* kMusicOnFrame = "images/tankuang_bnt_yinyue.png";
    static constexpr const char* kMusicOffFrame = "images/tankuang_bnt_yinyue_close.png";
    static constexpr const char* kSoundOnFrame = "images/tankuang_bnt_shengyin.png";
    static constexpr const char* kSoundOffFrame = "images/tankuang_bnt_shengyin_close.png";

    GAMELayer();

    virtual bool init();
    // Removes the layer from its parent with clean-up.
    virtual void close();
    // Marks the key handled so no layer below hears it; screens override it for the back key.
    virtual void keyProcess(bw::KeyCode key, bw::Event& event);
    // Loads the layout the catalogue names for `id` and adds it as m_rootNode. fitToVisible resizes
    // it to the visible size (relative rules applied again); playTimeline plays its timeline from
    // frame 0. False (logged) when the catalogue has no file for it or the file does not load.
    virtual bool initRootNode(GAME_RES_UI_ID id, bool fitToVisible, bool playTimeline, bool loopTimeline);

    // Top bar: keeps the three counters of "common_top_bar", wires the two add buttons and redraws
    // the counters every frame. Nothing happens without a "common_top_bar".
    void initCommonTopBar();
    void updateCommonTopBar(float dt);
    void btnAddGoldTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnAddGemTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);

    // Music, sound and close buttons by element name; a missing element (or not a button) is skipped.
    void initCommonMusicBtn(const std::string& name);
    void initCommonSoundBtn(const std::string& name);
    void initCommonCloseBtn(const std::string& name);
    // A volume slider (music or effects) and the text `name + "_value"` that shows its number.
    void initCommonVolumeSlider(const std::string& name, bool music);
    // The full-screen switch and the window-size button; both are hidden when nothing can
    // change the display.
    void initCommonDisplayBtns(const std::string& fullscreenName, const std::string& windowSizeName);
    void btnMusicTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnSoundTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnCloseTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);

    // The button sound (sound 5), played on every touch-down.
    static void playButtonSound();
    // The text resource `key` of the current language; "" (logged by the catalogue) when missing.
    static std::string textResource(const std::string& key);
    // A text of the tables with each "%d" or "%s" replaced by the next value (a translated text is
    // data, never a format string).
    static std::string fillIn(const std::string& text, std::initializer_list<std::string> values);
    // Called with every popup and overlay (the battle's victory and defeat layers) that comes on
    // screen, for --trace-scenes.
    static void setShownObserver(std::function<void(GAMELayer*)> observer);
    // Decodes the pictures of a screen's layout on the texture workers, so the screen a player is
    // likely to open next builds without decoding on the frame thread; ready (optional) runs on
    // the frame thread once they are in.
    static void prefetchLayout(GAME_RES_UI_ID id, std::function<void()> ready = {});
    // The same for the screen likely next, its pictures held for as long as this one lives: a
    // purge between (leaving a battle drops what nothing holds) then takes none of them.
    void prefetchNext(GAME_RES_UI_ID id);
    void prefetchPicture(const std::string& file);
    // Decodes a picture ahead without holding it (the cache keeps it until a purge).
    static void decodeAhead(const std::string& file);

    void entered() override;

    bw::Size m_visibleSize;
    // Pictures of the screens this one may lead to (prefetchNext, prefetchPicture).
    std::shared_ptr<std::vector<bw::TexturePtr>> m_heldPictures = std::make_shared<std::vector<bw::TexturePtr>>();
protected:
    // Keeps a built layout as m_rootNode and adds it as a child.
    virtual void attachRootNode(const bw::Rc<bw::Node>& root);
    // The named button below the layout root, or null (also when the element is not a button).
    bw::UiButton* findButton(const std::string& name) const;
    // Wires a button by the button rule: sound on touch-down, `action` on touch-up. Returns it.
    bw::UiButton* wireButton(const std::string& name, std::function<void()> action);

public:
    bw::Vec2 m_visibleOrigin;
    bw::Node* m_rootNode = nullptr;
    bw::UiText* m_textGems = nullptr;
    bw::UiText* m_textGolds = nullptr;
    bw::UiText* m_textStars = nullptr;

protected:
    // A full-screen layer put over a screen rather than a scene of its own (victory, defeat).
    bool m_isOverlay = false;
};
