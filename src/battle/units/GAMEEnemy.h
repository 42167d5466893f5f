// GAMEEnemy: one walking enemy of a battle. Follows its A* route of node-map cells lane by lane,
// steps aside into another lane to pass a slower enemy, climbs onto bridges (drawing depth by path
// layer), carries status effects, and on death pays gold and score, plays its death animation and,
// for three kinds, releases smaller enemies. Bound to the game clock. The battle world owns the
// list of enemies, runs at most one route search per frame and removes finished ones.
#pragma once

#include <string>
#include <vector>

#include "platform/Node.h"

class GAMEEffect;
class GAMEEnemyHealthBar;
class pathNode;
struct GAMEEnemyAttr;

namespace bw {
class Timeline;
}

class GAMEEnemy : public bw::Node {
public:
    // m_state bits. Any of dead, death finished or escaped puts the enemy out of play.
    static constexpr int kStateDead = 2;
    static constexpr int kStateDeathFinished = 4;
    static constexpr int kStateEscaped = 8;
    static constexpr int kStatePathPending = 16;
    static constexpr int kOutOfPlay = kStateDead | kStateDeathFinished | kStateEscaped;

    static constexpr float kNoDirection = -1000.0f;
    static constexpr float kTileSize = 50.0f;
    static constexpr int kHealthBarDepth = 201;

    // A walking enemy for a "ground" record, a flying one for "fly"; null (logged) for an id the
    // catalogue lacks or any other type.
    static bw::Rc<GAMEEnemy> create(int id);

    GAMEEnemy();
    ~GAMEEnemy() override;

    bool commonInit();

    // --- values ---
    void setOriginalHealth(int h);
    void setOriginalSpeed(float s);
    void setHealthXishu(float x);
    void setSpeedXishu(float x);
    void setHealth(int h);
    void setSpeed(float s);
    bool hasState(int bits) const { return (m_state & bits) != 0; }
    void setState(int bits, bool on);
    bool isDead() const { return hasState(kStateDead); }
    // Dead, death finished or escaped: turrets, collisions and the super turret ignore it.
    bool isOutOfPlay() const { return hasState(kOutOfPlay); }
    bool isFlying() const { return m_flying; }

    // --- fighting ---
    // attackType equal to m_immuneType is ignored; health below 1 kills (gold paid).
    virtual void beAttack(int damage, int attackType);
    virtual void beHealth(int amount, int attackType);
    virtual void dead(bool payGold);
    // Stacking: one effect per type; a stronger one replaces, an equal one restarts, a weaker one
    // is dropped. Add-cost-gold always restarts the present one.
    void addEffect(GAMEEffect* effect);
    void updateEffect(float dt);
    const std::vector<bw::Rc<GAMEEffect>>& effects() const { return m_effects; }

    // --- route ---
    virtual bool findPath();
    virtual void updateZorder();
    pathNode* getNextNode() const;
    pathNode* getPreviousNode() const;
    // Lower-left corner of a tile in map space.
    bw::Vec2 positionAt(int x, int y) const;
    virtual std::vector<bw::Vec2> getPossibleTargetPosInPathNode(const pathNode* node) const;
    void findNextNodeTargetPosition();
    void setNextTargetPosition(bw::Vec2 p);
    void changeDirection(float angle);
    void checkTargetPosition(float dt);
    void updatePosition(float dt);
    bool checkCollision();
    void findPossibleTargetPosAfterCollision();
    void checkCheckPointList();
    bool isCurrNodeInCheckPointList() const;

    // --- frame and life ---
    void update(float dt) override;
    void entered() override;
    void cleanup() override;
    void showCostGold();
    void newEnemyAfterDead(int id, int count);
    void deadCallBack();

    // Asks the cache for what a frame's update reads of this enemy, for a caller walking many of
    // them; the health bar once its pointer is likely at hand (a second, later call).
    void prefetchForUpdate() const;
    void prefetchHealthBar() const;

    // The health bar while it is shown on the map; null after death or escape.
    GAMEEnemyHealthBar* healthBar() const { return m_healthBar.get(); }
    float radius() const { return m_radius; }

    // Fields (named as the rest of the battle knows them). What every frame's update and the
    // turrets' searches read comes first, side by side: a battle walks thousands of enemies a
    // frame, and each cache line an enemy spreads that over costs a miss.
    int m_state = 0;
    float m_speed = 1;
    float m_direction = kNoDirection;
    float m_radius = 1;
    bw::Vec2 m_targetPosition{-1, -1};
    pathNode* m_currNode = nullptr;
    pathNode* m_desNode = nullptr;
    std::vector<pathNode*> m_path;

protected:
    bw::Rc<GAMEEnemyHealthBar> m_healthBar;
    std::vector<bw::Rc<GAMEEffect>> m_effects;
    bool m_frozenLook = false;
    bool m_flying = false;         // set once by the flying kind
    bool m_healthBarShown = false;
    bool m_healthBarStale = false;  // moved while its bar was hidden: the bar is placed when shown
    bw::Node* m_selfSprite = nullptr;

public:
    bw::Node* m_moveNode = nullptr;
    bw::Timeline* m_moveTimeline = nullptr;
    bw::Node* m_deadNode = nullptr;
    bw::Timeline* m_deadTimeline = nullptr;
    float m_healthBarOffset = 10;
    int m_id = -1;
    int m_costGold = 0;
    int m_costScore = 100;
    int m_health = 100;
    int m_originalHealth = 100;
    float m_originalSpeed = 1;
    float m_healthXishu = 1;
    float m_speedXishu = 1;
    int m_normalSoundId = -1;
    int m_immuneType = -1;
    std::vector<pathNode*> m_checkPointList;
    std::string m_name, m_describe, m_moveCsb, m_deadCsb, m_normalSound, m_deadSound;

protected:
    // The "self_spr" sprite of the walking animation, or null.
    bw::Node* selfSprite() const { return m_selfSprite; }
    void showHealthBar();
    void dropHealthBar();
    void placeHealthBar();
    void holdDeathAnimation(bool hold);
    // Loads one animation layout by effect key onto the game clock; null (logged) on failure.
    bw::Rc<bw::Node> loadAnimation(const std::string& effectKey, bw::Timeline** timeline);
};
