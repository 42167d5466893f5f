// GAMELayerLoading: the screen before a battle. Loads the battle's textures in the background (the
// loadout's turret pictures and the seven shared sheets), shows the progress and a random tip,
// offers the host the native advert panel, then opens the play scene two seconds after the last
// texture. A texture that fails to load still counts, so the screen cannot hang. The battle map's
// tileset pictures load too and are held until the screen goes, so building the battle decodes
// nothing on the frame thread.
#pragma once

#include <string>
#include <vector>

#include "platform/Texture2D.h"
#include "screens/GAMELayer.h"

namespace bw {
class UiLoadingBar;
}

class GAMELayerLoading : public GAMELayer {
public:
    static constexpr int kSharedSheets = 7;
    static constexpr float kDelayAfterLoad = 2.0f;

    static bw::Rc<GAMELayerLoading> create();
    bool init() override;
    void entranceFinished() override;
    void exitStarted() override;

    void startLoading();
    void loadingCallBack(const bw::TexturePtr& texture, const std::string& name);

    // The battle's pictures ("images/turret/t%03d.png" for the selected turrets, then
    // "images/pictures%d.png" for 1 to 7) and their sheets (the same names with ".plist").
    static std::vector<std::string> battleTextureNames();
    static std::string sheetNameOf(const std::string& textureName);
    // The tileset pictures of the current level's battle map, as the map loads them.
    static std::vector<std::string> mapPictureNames();
    // Adds every battle sheet to the frame store at once (a headless battle has no loading screen).
    static void addBattleSheets();
    // With a saved battle to continue, makes its loadout the selected turrets, so that its
    // pictures are the ones loaded.
    static void selectSavedTurrets();

    bw::UiLoadingBar* m_loadingBar = nullptr;
    int m_totalToLoad = 0;
    int m_loadedNum = 0;

private:
    std::vector<std::string> m_names;
    std::vector<bw::TexturePtr> m_mapPictures;  // held for the battle that is built next
};
