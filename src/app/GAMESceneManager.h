// GAMESceneManager: the one place that changes the screen. Each goto builds the screen's layer,
// puts it alone in a fresh scene and hands it to the stage with the 1.2-second fade (the shop is
// pushed; everything else replaces). Every goto first empties the popup stack.
#pragma once

#include "platform/RefCounted.h"

class GAMELayer;

class GAMESceneManager : public bw::RefCounted {
public:
    static constexpr float kFadeSeconds = 1.2f;

    static GAMESceneManager* createInstance();
    static GAMESceneManager* getInstance();
    static void deleteInstance();

    void startScene();
    void endScene();
    void gotoMenuScene();
    void gotoSelectScene();
    void gotoShopScene();
    void gotoPlayScene();
    void gotoLoadingScene();
    void gotoChooseTurretScene();
    void gotoChooseItemScene();
    void gotoResultScene(bool win);

    // Where the first screen leads: the main menu, or straight to the loading screen of a battle
    // readied before launch (the --battle option).
    void leaveStartScene();
    void startInBattle() { m_startBattle = true; }
    bool startsInBattle() const { return m_startBattle; }

private:
    GAMESceneManager() = default;
    enum class Show { First, Replace, Push };
    // Wraps the layer in a new scene and shows it; a null layer (failed init) changes nothing.
    void show(GAMELayer* layer, Show how);
    void screenNotBuilt(const char* screen);
    static GAMESceneManager* _instance;
    bool m_startBattle = false;
};
