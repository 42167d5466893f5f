/*
 * Shows the level held in `_dataLevel` and lets the player choose how hard to play it. The caller
 * has to store the current level before `create`, since `init` and `initUI` both read it and
 * nothing refreshes the texts later. The three buttons differ only in the number they hand to
 * `choose`, which writes it to the same shared data and changes the scene.
 */
#include "screens/GAMELayerSelectChooseMode.h"

#include <string>

#include "app/GAMESceneManager.h"
#include "app/GAMEUtility.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEResManage.h"
#include "platform/Sprite.h"
#include "platform/ui/UiBitmapText.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"

bw::Rc<GAMELayerSelectChooseMode> GAMELayerSelectChooseMode::create() {
    auto layer = bw::makeRc<GAMELayerSelectChooseMode>();
    if (!layer->init()) return nullptr;
    return layer;
}

// Only a failed base or layout stops the popup; a missing button or text is skipped. Without level
// data it shows level 1 with 0 rounds.
bool GAMELayerSelectChooseMode::init() {
    if (!GAMELayerPopup::init()) return false;
    if (!initRootNode(UI_SELECT_CHOOSE_MODE_CSB, true, false, false)) return false;
    initCommonCloseBtn("btn_close");
    if (bw::UiButton* b = findButton("btn_casual"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnCasualTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_tough"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnToughTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_heroic"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnHeroicTouchEvent(s, p); });

    const GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    const int index = level ? level->getCurrLevel() : 0;
    // The stored index counts from 0 and the player's number from 1, so index 4 reads "5".
    if (auto* t = dynamic_cast<bw::UiBitmapText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_level")))
        t->setString(std::to_string(index + 1));
    if (auto* t = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_rounds")))
        t->setString(std::to_string(level ? level->getRound() : 0));
    if (auto* t = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_scores")))
        t->setString(GAMEDataManager::_dataScores ? GAMEDataManager::_dataScores->getLevelScoresStr(index) : "0");
    runCommonShowLayer({});
    initUI();
    // A difficulty chosen leads to the turret choice.
    prefetchNext(UI_CHOOSE_TURRET_CSB);
    return true;
}

// Puts the level's map picture in the middle of its frame node. A missing frame or sprite leaves
// the popup without a thumbnail but still usable.
void GAMELayerSelectChooseMode::initUI() {
    bw::Node* frame = GAMEUtility::seekNodeByName(m_rootNode, "suoluetu");
    if (!frame) return;
    const int index = GAMEDataManager::_dataLevel ? GAMEDataManager::_dataLevel->getCurrLevel() : 0;
    auto map = GAMEResManage::getInstance()->getSprite(GAMEDataLevel::getLevelMapName(index));
    if (!map) return;
    map->setScale(kThumbnailScale);
    const bw::Size s = frame->contentSize();
    map->setPosition(s.width * 0.5f, s.height * 0.5f);
    // The crop is in the picture's own units, before scaling: 1300 x 750 at 0.29 shows as 377 x
    // 217.5. It is applied only when the sprite has a picture to cut from.
    if (map->hasPicture()) map->setTextureRect({0, 0, kThumbnailCropWidth, kThumbnailCropHeight});
    frame->addChild(map);
}

void GAMELayerSelectChooseMode::btnCasualTouchEvent(bw::UiWidget*, bw::TouchPhase phase) { choose(phase, 0); }
void GAMELayerSelectChooseMode::btnToughTouchEvent(bw::UiWidget*, bw::TouchPhase phase) { choose(phase, 1); }
void GAMELayerSelectChooseMode::btnHeroicTouchEvent(bw::UiWidget*, bw::TouchPhase phase) { choose(phase, 2); }

void GAMELayerSelectChooseMode::choose(bw::TouchPhase phase, int difficulty) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        // Stored before the scene change, so the next screen can already read it. Without level
        // data the scene still changes.
        if (GAMEDataLevel* level = GAMEDataManager::_dataLevel) level->setDifficulty(difficulty);
        GAMESceneManager::getInstance()->gotoChooseTurretScene();
    }
}
