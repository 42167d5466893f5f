// GAMETurret: the common part of the twelve turret kinds: creation from the turret catalogue, the
// three levels and their prices, the attributes and their bonus-modified copies, choosing and
// keeping a target, the aiming sector and the frame that shows it, the attack clock that calls
// the kind's attack, selling, level-up, the tap that opens the turret menu and the damage bonus.
// A child of the battle map, bound to the game clock. The world owns the turret list, builds and
// sells through its own operations (GAMEWorldBuild.cpp) and ticks every turret each frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/turrets/GAMETurretRecord.h"
#include "platform/Node.h"

class GAMEEffect;
class GAMEEnemy;

namespace bw {
class Sprite;
class TouchOneByOneListener;
}

class GAMETurret : public bw::Node {
public:
    static constexpr float kTileSize = 50;
    static constexpr int kMaxLevel = 3;
    static constexpr int kTouchPriority = 2;
    static constexpr int kMenuDepth = 202;
    static constexpr int kProjectileDepth = 201;
    static constexpr float kSoldShare = 0.7f;
    static constexpr int kInitialSpriteAngle = 230;
    // Child tag of the range ring shown under a turret while it is dragged.
    static constexpr int kRangeRingTag = 9999;

    // The kind for ids 7 to 18, null for any other id or when its set-up fails.
    static bw::Rc<GAMETurret> create(int id);

    // The aiming sector for a heading (degrees counter-clockwise, any value in [0, 360)) and the
    // node's rotation: the centre (10, 30, ..., 350) of the 20-degree sector it falls in.
    static int sectorAngleOf(float headingDegrees, float rotation);
    // Sum of the prices paid up to a level (0 for a level outside 1 to 3); the whole sum while
    // still ready to build, else 70 per cent of it, truncated.
    static int soldMoneyOf(const int buildCost[3], int level, bool readyToBuild);

    GAMETurret();
    ~GAMETurret() override;

    // The kind's pictures and parameters (after commonInit).
    virtual bool init() = 0;
    bool commonInit();

    // --- attributes ---
    void setRange(float r) { if (r > 0) m_range = r; }
    void setAttackIntervalTime(float t) { if (t > 0) m_attackIntervalTime = t; }
    void setDamage(float d) { if (d >= 0) m_damage = d; }
    void setOriginalRange(float r);
    void setOriginalAttackIntervalTime(float t);
    void setOriginalDamage(float d);
    void updateAttr();

    // --- levels and money ---
    virtual void levelUp(bool paid);
    int getLevelUpMoney() const;
    int getSoldMoney() const;
    void sold();

    // --- targeting ---
    bool findTarget(const std::vector<bw::Rc<GAMEEnemy>>& enemies);
    void setTargetEnemy(GAMEEnemy* enemy);
    GAMEEnemy* targetEnemy() const { return m_targetEnemy.get(); }
    int calculateTurretTowardsAngleToTargetEnemy();
    int calculateAngleToTargetEnemyInTheMiddle();
    float calculateAngleToTargetEnemyInternal() const;
    float calculateAngleToTargetEnemyInternalInTheMiddle() const;

    // --- what the kinds override ---
    virtual void setReadyToBuildState(bool ready);
    virtual void attack() {}
    virtual void haveTargetProcess(float) {}
    virtual void haveNoTargetProcess(float) {}
    virtual void updateSprite();
    void updateTurretSize();

    // --- menu and touches ---
    void selected();
    void unSelected() { m_isSelected = false; }
    void helpInfo() {}
    bw::Rect getRect() const;

    // --- damage bonus ---
    void addEffect(GAMEEffect* effect);
    void updateEffect(float dt);
    const std::vector<bw::Rc<GAMEEffect>>& effects() const { return m_effects; }

    void update(float dt) override;
    void exited() override;
    void cleanup() override;

    // Hurts one enemy with the current damage (truncated) and the given attack type, counting
    // what it took into this turret's record.
    void hitEnemy(GAMEEnemy* enemy, int attackType) { hitEnemy(enemy, static_cast<int>(m_damage), attackType); }
    void hitEnemy(GAMEEnemy* enemy, int damage, int attackType);
    // Every enemy of the world closer than `radius` to `centre` (out-of-play ones skipped),
    // except `spare`.
    std::vector<GAMEEnemy*> enemiesWithin(bw::Vec2 centre, float radius, const GAMEEnemy* spare = nullptr) const;
    const std::shared_ptr<GAMETurretRecord>& record() const { return m_record; }
    bool isReadyToBuild() const { return m_isReadyToBuild; }
    int level() const { return m_level; }

    // Fields, as the battle knows them.
    bw::Sprite* m_sprite = nullptr;
    int m_level = 1;
    float m_damage = 0, m_range = 0, m_attackIntervalTime = 0;
    float m_originalDamage = 0, m_originalRange = 0, m_originalAttackIntervalTime = 0;
    float m_attackTimer = 0;
    bool m_isSelected = false;
    float m_minRange = 0;
    int m_spriteAngle = kInitialSpriteAngle;
    int m_id = 0;
    int m_buildCost[3] = {0, 0, 0};
    bool m_isReadyToBuild = false;
    bw::Vec2 m_anchorPoint{0.5f, 0.5f};
    std::string m_attackSound;
    bw::Vec2 m_touchBeganPos, m_touchEndedPos;
    bw::Vec2 m_lastTargetPos;

protected:
    // The kind's body sprite: added at the origin with the catalogue anchor, on the game clock,
    // fitted to one tile. Null (logged) when the frame is missing; the turret still works.
    bw::Sprite* makeBody(const std::string& frameName, int depth, bool catalogueAnchor = true);
    // Shows "t%03d_level%d_%d.png" (or without the angle when angle < 0) on a sprite.
    bool showFrame(bw::Sprite* sprite, int angle, const char* suffix = "") const;
    // The muzzle flash: the aimed frame's "_shot" picture then the aimed frame, 0.05 s each.
    void runMuzzleFlash(int angle);
    void playAttackSound() const;
    // Gives a node made by a kind the game clock.
    static void bindToGameClock(bw::Node* node);
    // Plays an effect once on the game clock at a point of the map (the turret's parent, or
    // `on` for pieces that outlive a sale); the effect's node, or null.
    bw::Node* playEffectOnMap(int effectId, bw::Vec2 at, float scale, int depth, bw::Node* on = nullptr) const;
    bw::Node* map() const { return parent(); }

    bw::Rc<GAMEEnemy> m_targetEnemy;
    std::vector<bw::Rc<GAMEEffect>> m_effects;
    bw::Rc<bw::TouchOneByOneListener> m_touchListener;
    std::shared_ptr<GAMETurretRecord> m_record;
};
