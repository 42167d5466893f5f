// GAMEWorldPointer: the mouse and keyboard's part of the battle. A bar turret or map item picked
// by key follows the pointer as a dragged one follows the finger (its ring, the plot tiles, the
// route arrows) and a click builds it through the world's own operation, exactly as a drop does;
// Escape or the right button puts it back, and with keepPicked held it stays picked after a build.
// Hovering a bar icon, a placed turret or an enemy shows what it is; the first time a battle meets
// an enemy kind the player has never seen, a small card names it. A refused build or item says
// why where it was dropped. Runs on the interface clock, so all of it works while paused.
#pragma once

#include <set>
#include <string>

#include "platform/Geometry.h"
#include "platform/RefCounted.h"

class GAMEEnemy;
class GAMETurret;
class GAMEWorld;

namespace bw {
class Node;
class UiText;
}

class GAMEWorldPointer {
public:
    // The reasons a refusal gives, as traced and as their text keys say.
    static constexpr const char* kNotAPlot = "not a plot";
    static constexpr const char* kRoadClosed = "road closed";
    static constexpr const char* kEnemyShutIn = "enemy shut in";
    static constexpr const char* kGold = "gold";
    // Seconds a first-seen enemy's card stays.
    static constexpr float kCardSeconds = 5.0f;
    // How near (map units) the pointer must be to an enemy's centre to hover it.
    static constexpr float kEnemyHoverRadius = 28.0f;

    explicit GAMEWorldPointer(GAMEWorld& world);
    ~GAMEWorldPointer();

    // --- actions (keys) ---
    // Picks the turret of bar slot `slot` (0 from the left); the same slot again puts it back.
    void pickTurretSlot(int slot);
    // Uses the item of item-bar slot `slot`: a whole-battle item acts at once, a map item is picked.
    void useItemSlot(int slot);
    // Puts back what a key picked; false when nothing was picked.
    bool putBack();
    void setKeepPicked(bool held) { m_keepPicked = held; }
    bool isPicking() const { return m_picked != Picked::None; }

    // The callRound key: the next round now, through the world's own call (what the call button
    // does); when the battle cannot call one, the log says why.
    static void callRound(GAMEWorld& world);

    // --- the click that builds (a touch while something is picked) ---
    bool clickBegan(bw::Vec2 screenPoint);
    void clickEnded(bw::Vec2 screenPoint);

    // --- every frame, on the interface clock ---
    void update(float dt);

    // Says why a build or an item was refused, at a screen point: a short rising text, a soft
    // sound and the trace line. `reason` is one of the k* reasons above.
    void showRefusal(const char* reason, bw::Vec2 screenPoint);
    static const char* reasonOf(int buildRefusal);
    static const char* reasonOfItem(int itemRefusal);

    // The tooltip's text as shown (empty when none): tests read it.
    std::string tooltipText() const;
    std::string cardText() const;

    // The enemy kinds the player has met, as kept in the save store ("14,15").
    static std::set<int> seenEnemies();
    static void markSeen(int id);

private:
    enum class Picked { None, Turret, Item };
    void followPointer();
    void updateHover();
    void updateFirstSeen(float dt);
    bw::Vec2 cardPlace(bw::Size card) const;
    void showTip(const std::string& what, int id, const std::string& text, bw::Vec2 screenPoint);
    void hideTip();
    void setHoverRing(GAMETurret* turret);
    GAMEEnemy* enemyUnder(bw::Vec2 screenPoint) const;
    bw::Vec2 pointer() const;
    bw::Vec2 iconCentre(int slot, bool item) const;

    GAMEWorld& m_world;
    Picked m_picked = Picked::None;
    int m_pickedSlot = -1;
    bool m_keepPicked = false;
    // The hover: what it shows ("turret 11") and its pieces.
    std::string m_hovered;
    bw::Rc<bw::Node> m_tip;
    bw::UiText* m_tipText = nullptr;
    bw::Rc<GAMETurret> m_ringTurret;
    // The first-seen card.
    bw::Rc<bw::Node> m_card;
    bw::UiText* m_cardText = nullptr;
    float m_cardLeft = 0;
    std::set<int> m_seen;
    bool m_seenLoaded = false;
};
