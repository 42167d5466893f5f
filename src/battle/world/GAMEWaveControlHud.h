// GAMEWaveControlHud: the battle display's wave controls, over the HUD layout. The build phase's
// prompt and "btn_start"; under the round counter the strip "next_round_strip" with the coming
// round's enemies (a portrait "next_enemy_ID" each, its count, a wing for flyers and a shield for
// kinds immune to an attack) and the time until it comes; the button "btn_call_round" with the
// gold a call pays now; and the booking line of a call's gold. Levels of bursts show instead when
// the bursts next grow tougher. Refreshed by the world's display timer, so it runs while paused.
#pragma once

#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/Texture2D.h"

class GAMEWorld;

namespace bw {
class ColorLayer;
class Sprite;
class UiButton;
class UiText;
}

class GAMEWaveControlHud : public bw::Node {
public:
    static constexpr const char* kName = "wave_control_hud";
    // How long the booking of a call's gold stays up, in interface seconds.
    static constexpr float kBookingSeconds = 2.5f;

    // The entry of one enemy kind in the coming round.
    struct Entry {
        int enemyId = 0;
        int count = 0;
        bool flying = false;
        bool immune = false;
    };

    static bw::Rc<GAMEWaveControlHud> create(GAMEWorld* world, bw::Vec2 visibleOrigin, bw::Size visibleSize);

    // Brings every part up to date with the battle; dt is interface time.
    void refresh(float dt);
    // Shows "+N for calling early" for a while.
    void bookCall(int gold);

    // The kinds of a round of the current level, in order of first appearance; empty when the
    // round file does not read.
    static std::vector<Entry> roundEntries(int round);
    // The portrait pictures the strip can show in the current level (every kind of every round):
    // the loading screen decodes them ahead, so a round's change shows them without decoding.
    static std::vector<std::string> portraitNames();
    // The enemy whose portrait in the strip holds a screen point, or 0: for the enemy card.
    int enemyIdAt(bw::Vec2 screenPoint) const;
    const std::vector<Entry>& shownEntries() const { return m_entries; }
    // The strip's time line and the call button's title, as shown.
    std::string timeText() const;
    std::string callText() const;

private:
    void build(bw::Vec2 origin, bw::Size size);
    void showEntries(const std::vector<Entry>& entries);
    void layoutStrip();

    GAMEWorld* m_world = nullptr;
    bw::Node* m_buildPanel = nullptr;
    bw::UiButton* m_startButton = nullptr;
    bw::Node* m_strip = nullptr;
    bw::ColorLayer* m_stripBack = nullptr;
    bw::UiText* m_stripLabel = nullptr;
    bw::Node* m_entryRow = nullptr;
    bw::UiText* m_timeText = nullptr;
    bw::UiButton* m_callButton = nullptr;
    bw::UiText* m_booking = nullptr;
    float m_bookingLeft = 0;
    int m_shownRound = -2;  // the round whose entries are shown (-2: none yet)
    std::vector<Entry> m_entries;
    std::vector<bw::Sprite*> m_portraits;
    std::vector<bw::TexturePtr> m_portraitPictures;  // the ones decoded ahead, held for the battle
};
