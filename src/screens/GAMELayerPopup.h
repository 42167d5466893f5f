// GAMELayerPopup: the base of every dialog. A dim, touch-swallowing background; the panel "bg"
// drops in (0.6 s, elastic) and out (0.3 s) with input held back while it moves on screen; and the
// process-wide popup stack, which keeps only its top popup on screen and shows the one below
// again when the top one closes.
#pragma once

#include <functional>
#include <vector>

#include "platform/ColorLayer.h"
#include "platform/Touch.h"
#include "screens/GAMELayer.h"

class GAMELayerPopup : public GAMELayer {
public:
    using CallBack = std::function<void()>;
    static constexpr uint8_t kDimOpacity = 160;
    static constexpr float kShowSeconds = 0.6f;
    static constexpr float kShowElasticPeriod = 1.2f;
    static constexpr float kHideSeconds = 0.3f;

    GAMELayerPopup();
    ~GAMELayerPopup() override;
    void entered() override;
    void exited() override;

    // Closes with the drop-out animation (through the stack when the popup is in it).
    void close() override;
    // The back key closes the popup; every key stops here.
    void keyProcess(bw::KeyCode key, bw::Event& event) override;
    // Loads the layout like any layer, then remembers where its "bg" panel was laid out.
    bool initRootNode(GAME_RES_UI_ID id, bool fitToVisible, bool playTimeline, bool loopTimeline) override;

    virtual void runCommonShowLayer(CallBack cb);
    virtual void runCommonHideLayer(CallBack cb);
    virtual bool onTouchBeganBg(bw::Touch& touch, bw::Event& event);
    virtual void onTouchMovedBg(bw::Touch& touch, bw::Event& event);
    virtual void onTouchEndedBg(bw::Touch& touch, bw::Event& event);

    // --- the popup stack ---
    static void pushLayerPopup(GAMELayerPopup* popup);
    void popLayerPopup();
    static void replaceLayerPopup(GAMELayerPopup* popup);
    static void addLayerPopup(GAMELayerPopup* popup);
    static void showTopLayerPopup();
    static void clearAllLayerPopup();
    static const std::vector<bw::Rc<GAMELayerPopup>>& stack() { return _layerPopupStack; }
    static GAMELayerPopup* topLayerPopup();
    // How many popups are on the running scene now (a popup dropping out still counts).
    static int openCount() { return _openCount; }
    // Told true when the first popup comes onto the running scene and false when the last one
    // leaves it (the tutorial steps aside for them). A call, not an event: events are held while
    // a panel moves in. One observer; null turns it off.
    static void setOpenObserver(std::function<void(bool open)> observer);
    // The z-order just above every direct child of the running scene (at least 1).
    static int topZOrderOfRunningScene();

    bw::ColorLayer* m_bgLayer = nullptr;
    bw::Vec2 m_bgOriginPos;
    CallBack m_closeCallBack;

protected:
    // Keeps a layout root as m_rootNode and remembers where its "bg" panel was laid out.
    void attachRootNode(const bw::Rc<bw::Node>& root) override;

private:
    void holdInputWhileMoving();
    void finishMove(const CallBack& cb);
    bool isInStack() const;
    bool m_panelMoving = false;
    bw::Node* panel() const;
    static std::vector<bw::Rc<GAMELayerPopup>> _layerPopupStack;
    static int _openCount;
};
