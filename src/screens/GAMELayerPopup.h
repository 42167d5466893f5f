// GAMELayerPopup: the base of every dialog. A dim, touch-swallowing background; the panel "bg"
// drops in (0.6 s, elastic) and out (0.3 s) with the event dispatcher off while it moves; and the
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

    // Closes with the drop-out animation (through the stack when the popup is in it).
    void close() override;
    // The back key closes the popup; every key stops here.
    void keyProcess(bw::KeyCode key, bw::Event& event) override;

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
    // The z-order just above every direct child of the running scene (at least 1).
    static int topZOrderOfRunningScene();

    bw::ColorLayer* m_bgLayer = nullptr;
    bw::Vec2 m_bgOriginPos;
    CallBack m_closeCallBack;

protected:
    // Keeps a layout root as m_rootNode and remembers where its "bg" panel was laid out.
    void attachRootNode(const bw::Rc<bw::Node>& root) override;

private:
    bool isInStack() const;
    bw::Node* panel() const;
    static std::vector<bw::Rc<GAMELayerPopup>> _layerPopupStack;
};
