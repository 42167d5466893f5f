/*
 * Queues two groups of pictures for background loading once the entrance has finished, and counts
 * both in loadingCallBack. The first group, m_names, consists of sprite sheet textures whose
 * sheets are registered with the frame store when the count is complete. The second, the map's
 * tilesets and the wave portraits, is only kept referenced in m_mapPictures. The saved loadout has
 * to be selected before the names are built, because they follow from the selected turrets. The
 * call-back that completes the count also queues the change to the play scene.
 */
#include "screens/GAMELayerLoading.h"

#include <cstdio>
#include <optional>

#include "app/GAMESceneManager.h"
#include "app/GAMEUtility.h"
#include "battle/world/GAMEWaveControlHud.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMEResManage.h"
#include "host/GAMEAddition.h"
#include "platform/Actions.h"
#include "platform/Files.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/TmxMap.h"
#include "platform/ui/UiLoadingBar.h"
#include "platform/ui/UiText.h"

bw::Rc<GAMELayerLoading> GAMELayerLoading::create() {
    auto layer = bw::makeRc<GAMELayerLoading>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerLoading::init() {
    if (!GAMELayer::init()) return false;
    if (!initRootNode(UI_LOADING_CSB, true, false, false)) return false;
    // The cast gives null when the node is missing or is no loading bar; loadingCallBack then
    // counts without showing progress.
    m_loadingBar = dynamic_cast<bw::UiLoadingBar*>(GAMEUtility::seekNodeByName(m_rootNode, "jindu"));
    if (m_loadingBar) m_loadingBar->setPercent(0);
    GAMEUtility::seedRandom(GAMEUtility::getTimeSecondsNow());
    // The pick is made on the ids themselves, so the tip texts must keep consecutive ids from
    // TXT_LOADING_TIPS_1 on.
    const int tip = GAMEUtility::RandomInt(TXT_LOADING_TIPS_1, TXT_LOADING_TIPS_1 + 15);
    if (auto* text = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_tips"))) {
        const bw::Variant& v = GAMEResManage::getInstance()->getResText(static_cast<GAME_RES_TXT_ID>(tip));
        // An entry that is not a string leaves the text that the layout came with.
        if (v.type() == bw::Variant::Type::String) text->setString(v.asString());
    }
    return true;
}

void GAMELayerLoading::entranceFinished() {
    GAMELayer::entranceFinished();
    // Comes before the advert check, whose early return would otherwise skip the loading.
    startLoading();
    GAMEAddition* host = GAMEAddition::getInstance();
    if (!host->isNativeADLoaded()) return;
    if (bw::Node* panel = GAMEUtility::seekNodeByName(m_rootNode, "native_panel")) {
        const bw::Size s = panel->contentSize();
        // Converting two opposite corners brings in the position and scale of the panel's parents.
        // Corners at (100, 50) and (500, 250), for instance, give a rectangle of 400 by 200 at
        // (100, 50).
        const bw::Vec2 a = panel->convertToWorldSpace({0, 0});
        const bw::Vec2 b = panel->convertToWorldSpace({s.width, s.height});
        host->showNativeAD(bw::Rect(a.x, a.y, b.x - a.x, b.y - a.y));
    }
}

void GAMELayerLoading::exitStarted() {
    GAMELayer::exitStarted();
    // Called whether or not an advert was shown, as the layer keeps no record of that.
    GAMEAddition::getInstance()->hideNativeAD();
}

std::vector<std::string> GAMELayerLoading::battleTextureNames() {
    std::vector<std::string> names;
    char name[64];
    for (int id : GAMEDataManager::_dataTurret->getSelectTurrets()) {
        // The id is padded to three digits: 7 gives "images/turret/t007.png".
        std::snprintf(name, sizeof name, "images/turret/t%03d.png", id);
        names.push_back(name);
    }
    for (int n = 1; n <= kSharedSheets; ++n) {
        std::snprintf(name, sizeof name, "images/pictures%d.png", n);
        names.push_back(name);
    }
    return names;
}

std::string GAMELayerLoading::sheetNameOf(const std::string& textureName) {
    // Only the part after the last dot is replaced: "images/pictures3.png" becomes
    // "images/pictures3.plist". A name without a dot just gets the ending added.
    const size_t dot = textureName.rfind('.');
    return (dot == std::string::npos ? textureName : textureName.substr(0, dot)) + ".plist";
}

std::vector<std::string> GAMELayerLoading::mapPictureNames() {
    std::vector<std::string> names;
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    if (!level) return names;
    // Levels count from 0 and map files from 1, so level 0 reads "maps/level1.tmx".
    const std::string file = "maps/level" + std::to_string(level->getCurrLevel() + 1) + ".tmx";
    const std::string path = bw::Files::current().fullPath(file);
    // A map that is not found or cannot be read gives an empty list, so the loading goes on
    // without map pictures.
    if (path.empty()) return names;
    std::optional<bw::TmxMap> map = bw::TmxMap::loadFile(path);
    if (!map) return names;
    for (const auto& tileset : map->tilesets)
        if (!tileset.imageSource.empty()) names.push_back("maps/" + tileset.imageSource);
    return names;
}

void GAMELayerLoading::addBattleSheets() {
    bw::GraphicsContext* g = bw::GraphicsContext::current();
    if (!g) return;
    std::vector<std::string> sheets;
    // Built from the turrets selected at this moment, so the loadout must be set before the call.
    for (const std::string& name : battleTextureNames()) sheets.push_back(sheetNameOf(name));
    g->frames().addSheets(sheets);
}

void GAMELayerLoading::selectSavedTurrets() {
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    if (!level->hasLevelDataFile()) return;
    auto it = level->getLevelData().find("selectTurretIDs");
    // Without a usable list the current selection stays as it is; the clearing below happens only
    // once there is something to replace it.
    if (it == level->getLevelData().end() || it->second.type() != bw::Variant::Type::List) return;
    // The loadout of an earlier battle of this run would otherwise crowd the saved one out.
    GAMEDataManager::_dataTurret->clearSelectTurrets();
    for (const bw::Variant& id : it->second.asList())
        if (id.type() == bw::Variant::Type::Integer) GAMEDataManager::_dataTurret->addSelectTurret(id.asInt());
}

void GAMELayerLoading::startLoading() {
    // A continued battle loads the pictures of the loadout it was saved with.
    selectSavedTurrets();
    // Kept in a member because the last call-back derives the sheet names from the same list.
    m_names = battleTextureNames();
    m_totalToLoad = static_cast<int>(m_names.size());
    m_loadedNum = 0;
    bw::GraphicsContext* g = bw::GraphicsContext::current();
    if (!g) return;
    for (const std::string& name : m_names) {
        // Held until its call-back: the screen may be left before every load has finished.
        bw::Rc<GAMELayerLoading> self(this);
        g->textures().loadAsync(name, [self, name](const bw::TexturePtr& texture) { self->loadingCallBack(texture, name); });
    }
    // Kept apart from m_names, since no sheet is to be added for these pictures.
    std::vector<std::string> pictures = mapPictureNames();
    for (std::string& portrait : GAMEWaveControlHud::portraitNames()) pictures.push_back(std::move(portrait));
    m_totalToLoad += static_cast<int>(pictures.size());
    for (const std::string& name : pictures) {
        bw::Rc<GAMELayerLoading> self(this);
        g->textures().loadAsync(name, [self, name](const bw::TexturePtr& texture) {
            // Stored before it is counted, so the layer already holds the last picture when the
            // count completes. A failed load has nothing to store but is counted all the same.
            if (texture) self->m_mapPictures.push_back(texture);
            self->loadingCallBack(texture, name);
        });
    }
}

void GAMELayerLoading::loadingCallBack(const bw::TexturePtr& texture, const std::string& name) {
    // A picture that did not load still counts; the battle shows empty sprites in its place.
    if (!texture) BW_LOG_WARN("loading: %s did not load; counted as done", name.c_str());
    m_loadedNum += 1;
    BW_LOG_DEBUG("loading: %s (%d of %d)", name.c_str(), m_loadedNum, m_totalToLoad);
    // The casts keep the fraction: 4 of 16 gives 25 percent, where whole-number division would
    // give 0 until the end.
    if (m_loadingBar && m_totalToLoad > 0)
        m_loadingBar->setPercent(static_cast<float>(m_loadedNum) / static_cast<float>(m_totalToLoad) * 100.0f);
    // The test is for equality, so each queued picture must report exactly once.
    if (m_loadedNum != m_totalToLoad) return;
    if (bw::GraphicsContext* g = bw::GraphicsContext::current()) {
        std::vector<std::string> sheets;
        for (const std::string& n : m_names) sheets.push_back(sheetNameOf(n));
        g->frames().addSheets(sheets);
    }
    // The full bar stays up for kDelayAfterLoad seconds, and the sheets have been handed over
    // before the play scene is asked for.
    runAction(bw::Chain::create({bw::Wait::create(kDelayAfterLoad),
                                 bw::Invoke::create([] { GAMESceneManager::getInstance()->gotoPlayScene(); })}));
}
