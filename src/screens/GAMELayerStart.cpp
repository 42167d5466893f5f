/*
 * Waits on a timer, while the next screen's pictures decode, and then leaves the start scene once.
 */
#include "screens/GAMELayerStart.h"

#include "app/GAMESceneManager.h"
#include "screens/GAMELayerMainMenu.h"

#include <memory>

bw::Rc<GAMELayerStart> GAMELayerStart::create() {
    auto layer = bw::makeRc<GAMELayerStart>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerStart::init() {
    if (!GAMELayer::init()) return false;
    // Shared by the timer and the prefetch callback, so a late callback still has a valid flag to
    // set.
    auto ready = std::make_shared<bool>(false);
    // The screen it leads to decodes first: the main menu, or a readied battle's loading screen.
    if (GAMESceneManager::getInstance()->startsInBattle()) prefetchLayout(UI_LOADING_CSB, [ready] { *ready = true; });
    else GAMELayerMainMenu::prefetch([ready] { *ready = true; });
    schedule("startScene", [this, ready](float dt) {
        m_elapsed += dt;
        // The small tolerance lets six frames of 1/60 s count as 0.1 s despite float rounding.
        if (m_elapsed + 1e-4f < kMenuDelay || (!*ready && m_elapsed < kMenuWaitLimit)) return;
        unschedule("startScene");
        GAMESceneManager::getInstance()->leaveStartScene();
    });
    return true;
}
