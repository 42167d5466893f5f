/*
 * Runs an enemy from its catalogue record to its death or escape. create picks the class and
 * commonInit loads values, sounds and the two animations; findPath then supplies the route that
 * update needs before the enemy can walk. Each frame update ticks the effects, lets a blocked
 * enemy change lane, handles arrival at the target point and moves along the heading. Damage ends
 * in dead, which pays out, swaps the animations and marks the death finished once the animation is
 * over. The health bar lives on the map rather than under the enemy, so it is placed and removed
 * separately.
 */
#include "battle/units/GAMEEnemy.h"
#include "battle/units/GAMEKillPopups.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "app/GAME.h"
#include "app/GAMEUtility.h"
#include "battle/units/GAMEEffect.h"
#include "battle/units/GAMEEffectSlowDown.h"
#include "battle/units/GAMEEnemyFlyingEnemy.h"
#include "battle/units/GAMEEnemyHealthBar.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataEnemy.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEResManage.h"
#include "data/GAMESoundManage.h"
#include "map/Astar.h"
#include "map/NodeMap.h"
#include "map/pathNode.h"
#include "platform/ActionRunner.h"
#include "platform/Actions.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/TextLabel.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Timeline.h"

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;

// The four headings by the walking and death animations' shared tests, in their order.
enum Heading { Right, Up, Left, Down };
// Expects an angle from 0 to 360. A shared boundary goes to the earlier test: 45 is Right, 135 is
// Up and 225 is Left.
Heading headingOf(float a) {
    if (a <= 45 || a >= 315) return Right;
    if (a >= 45 && a <= 135) return Up;
    if (a >= 135 && a <= 225) return Left;
    return Down;
}
// Both tables are indexed by Heading, so their order must follow the enum.
const char* const kMoveAnimations[] = {"moveRight", "moveUp", "moveLeft", "moveDown"};
const char* const kDeadAnimations[] = {"deadRight", "deadUp", "deadLeft", "deadDown"};

float distance(bw::Vec2 a, bw::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Compares coordinates, layer included, so two node objects for one cell count as equal. A null
// matches nothing, not even another null.
bool sameCell(const pathNode* a, const pathNode* b) { return a && b && a->x == b->x && a->y == b->y && a->z == b->z; }

GAMEWorld* world() { return GAMEWorld::existingGameWorld(); }

} // namespace

bw::Rc<GAMEEnemy> GAMEEnemy::create(int id) {
    const GAMEEnemyAttr* attr = GAMEDataManager::_dataEnemy ? GAMEDataManager::_dataEnemy->getEnemyAttr(id) : nullptr;
    if (!attr) {
        BW_LOG_WARN("enemy id %d is not in the enemy catalogue; not spawned", id);
        return nullptr;
    }
    bw::Rc<GAMEEnemy> e;
    if (attr->type == "ground") e = bw::makeRc<GAMEEnemy>();
    else if (attr->type == "fly") e = bw::makeRc<GAMEEnemyFlyingEnemy>();
    else return nullptr;
    // The id must be set before commonInit, which looks the catalogue record up again by m_id.
    e->m_id = id;
    if (!e->commonInit()) return nullptr;
    return e;
}

GAMEEnemy::GAMEEnemy() {
    GAME* game = GAME::getInstance();
    // Set before anything is scheduled or run, so the enemy's updates and actions use the game's
    // scheduler and runner from the start.
    if (game->m_scheduler) setScheduler(game->m_scheduler);
    if (game->m_actionManager) setActionRunner(game->m_actionManager);
    m_healthBar = GAMEEnemyHealthBar::create();
    if (GAMEWorld* w = world(); w && w->m_map) {
        m_healthBar->setVisible(false);
        // The bar is the map's child and stays hidden until showHealthBar. Without a world it
        // exists but has no parent.
        w->m_map->addChild(m_healthBar, kHealthBarDepth);
    }
}

// The health bar belongs to the map; the map may be going down with us, so it is not touched.
GAMEEnemy::~GAMEEnemy() = default;

bool GAMEEnemy::commonInit() {
    const GAMEEnemyAttr* attr = GAMEDataManager::_dataEnemy ? GAMEDataManager::_dataEnemy->getEnemyAttr(m_id) : nullptr;
    if (!attr) return false;
    m_name = attr->name;
    m_describe = attr->describe;
    m_moveCsb = attr->moveCsb;
    m_deadCsb = attr->deadCsb;
    // Fills the maximum and the current value together; a catalogue value of zero or less leaves
    // both at their defaults.
    setOriginalHealth(attr->healthValue);
    setOriginalSpeed(attr->speed);
    m_costGold = attr->costGold;
    m_costScore = attr->costScore;
    m_immuneType = attr->immuneType;
    m_normalSound = attr->normalSound;
    // The sound's id is kept because dead needs it to stop this enemy's own sound.
    if (!m_normalSound.empty())
        m_normalSoundId = GAMESoundManage::getInstance()->playSound(m_normalSound.c_str(), attr->isNormalLoop);
    m_deadSound = attr->deadSound;

    // Either animation may be missing without failing the enemy: later code tests the node and
    // timeline pointers before using them.
    bw::Rc<bw::Node> move = loadAnimation(m_moveCsb, &m_moveTimeline);
    bw::Rc<bw::Node> death = loadAnimation(m_deadCsb, &m_deadTimeline);
    if (move) {
        m_moveNode = move.get();
        move->setScale(attr->scale);
        addChild(move);
    }
    if (death) {
        m_deadNode = death.get();
        death->setScale(attr->scale);
        death->setVisible(false);
        addChild(death);
    }
    m_selfSprite = m_moveNode ? GAMEUtility::seekNodeByName(m_moveNode, "self_spr") : nullptr;
    if (m_selfSprite) {
        bw::Size s = m_selfSprite->contentSize();
        setContentSize({s.width * m_selfSprite->scaleX(), s.height * m_selfSprite->scaleY()});
        // Half the shorter side of the walking sprite: 40 by 30 gives a radius of 15. Turret hit
        // tests measure against this radius.
        m_radius = std::min(contentSize().width, contentSize().height) * 0.5f;
    }
    return true;
}

bw::Rc<bw::Node> GAMEEnemy::loadAnimation(const std::string& effectKey, bw::Timeline** timeline) {
    *timeline = nullptr;
    const bw::Variant& entry = GAMEResManage::getInstance()->getResEffect(effectKey);
    if (entry.type() != bw::Variant::Type::String || entry.asString().empty()) {
        BW_LOG_WARN("enemy %d: no effect file for \"%s\"", m_id, effectKey.c_str());
        return nullptr;
    }
    GAME* game = GAME::getInstance();
    // Loaded with the game's own runner and scheduler, so the animation keeps the same clock as
    // the enemy.
    bw::Rc<bw::UiLayout> node = bw::LayoutLoader::shared().load(entry.asString(), game->m_actionManager, game->m_scheduler);
    if (!node) return nullptr;
    if (bw::Timeline* t = node->runTimeline()) {
        // Stopped at its first frame until changeDirection or dead plays a named animation.
        t->pauseAt(0);
        *timeline = t;
    }
    return node;
}

// --- values ---

void GAMEEnemy::setState(int bits, bool on) {
    if (on) m_state |= bits;
    else m_state &= ~bits;
}

void GAMEEnemy::setOriginalHealth(int h) {
    // Sets the current health too, so calling this on a wounded enemy heals it to the new maximum.
    if (h > 0) m_originalHealth = m_health = h;
}

void GAMEEnemy::setOriginalSpeed(float s) {
    if (s > 0) m_originalSpeed = m_speed = s;
}

void GAMEEnemy::setHealthXishu(float x) {
    if (x > 0) m_healthXishu = x;
}

void GAMEEnemy::setSpeedXishu(float x) {
    if (x > 0) m_speedXishu = x;
}

void GAMEEnemy::setHealth(int h) {
    // A value above the maximum is refused, not clamped as in beHealth. A value below 1 kills the
    // enemy and pays its gold.
    if (isDead() || h > m_originalHealth) return;
    m_health = h;
    if (h < 1) {
        dead(true);
        return;
    }
    showHealthBar();
}

void GAMEEnemy::setSpeed(float s) {
    // Zero and negative speeds are refused, so an enemy cannot be stopped this way.
    // m_originalSpeed keeps the unaltered speed.
    if (isDead() || s <= 0 || std::fabs(s - m_speed) < kEpsilon) return;
    m_speed = s;
}

// --- fighting ---

void GAMEEnemy::beAttack(int damage, int attackType) {
    // An attack of the immune type is dropped whole: no damage and no health bar. Otherwise 8
    // damage on 5 health leaves -3, which is below 1 and kills.
    if (isDead() || attackType == m_immuneType) return;
    m_health -= damage;
    if (m_health < 1) {
        dead(true);
        return;
    }
    showHealthBar();
}

void GAMEEnemy::beHealth(int amount, int) {
    if (isDead()) return;
    // Healing stops at the maximum: 90 of 100 plus 20 gives 100.
    m_health += amount;
    if (m_health > m_originalHealth) m_health = m_originalHealth;
    showHealthBar();
}

void GAMEEnemy::showHealthBar() {
    if (!m_healthBar) return;
    m_healthBar->setVisible(true);
    m_healthBarShown = true;
    // A hidden bar is not moved along with the enemy, so it has to catch up before it is seen.
    if (m_healthBarStale) placeHealthBar();
    // The casts keep the fraction; dividing the integers would give 0 for any wounded enemy.
    m_healthBar->updateBar(static_cast<float>(m_health) / static_cast<float>(m_originalHealth));
}

void GAMEEnemy::dropHealthBar() {
    if (!m_healthBar) return;
    // Removed from the map explicitly, since the enemy's own removal would not take it along. The
    // reset makes later calls harmless.
    m_healthBar->removeFromParent(true);
    m_healthBar.reset();
}

void GAMEEnemy::dead(bool payGold) {
    // Lets the payout, score and kill count happen once, however many hits land in the same frame.
    if (isDead()) return;
    GAMESoundManage* sound = GAMESoundManage::getInstance();
    if (!m_deadSound.empty()) sound->playSound(m_deadSound.c_str(), false);
    if (!m_normalSound.empty()) sound->stopSound(m_normalSoundId);
    // Set before the event and the world calls, so anything they trigger that damages this enemy
    // again finds it already dead.
    setState(kStateDead, true);
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent("enemyDead", &m_costGold);
    if (GAMEWorld* w = world()) {
        // payGold governs only the gold and its popup; the score and the kill are counted either
        // way.
        if (payGold) {
            showCostGold();
            w->addBattleGoldNum(m_costGold);
        }
        w->addScores(m_costScore);
        w->enemyKilled();
    }
    dropHealthBar();
    if (m_moveNode) m_moveNode->setVisible(false);
    if (m_deadNode) m_deadNode->setVisible(true);
    // Undoes the hold placed in entered. An enemy that is not running yet is released by entered
    // itself, which looks at isDead.
    if (isRunning()) holdDeathAnimation(false);
    bool animating = false;
    // An enemy without a heading has no matching death animation, since headingOf works only on
    // real angles.
    if (m_deadTimeline && std::fabs(m_direction - kNoDirection) >= kEpsilon) {
        animating = m_deadTimeline->playAnimation(kDeadAnimations[headingOf(m_direction)], false);
        if (animating) m_deadTimeline->setLastFrameCallback([this] { deadCallBack(); });
    }
    // Standing, or without a death animation to wait for: the death ends at the next step.
    if (!animating) runAction(bw::Invoke::create([this] { deadCallBack(); }));
    // Some kinds leave others behind: 18 leaves one 14 and one 15, 22 leaves six of 14 and 23
    // leaves four. This runs as an action because it appends to the world's enemy list, which the
    // code that dealt the killing blow may still be walking.
    switch (m_id) {
    case 18: runAction(bw::Invoke::create([this] { newEnemyAfterDead(14, 1); newEnemyAfterDead(15, 1); })); break;
    case 22: runAction(bw::Invoke::create([this] { newEnemyAfterDead(14, 6); })); break;
    case 23: runAction(bw::Invoke::create([this] { newEnemyAfterDead(14, 4); })); break;
    default: break;
    }
}

// The death animation waits, paused at its first frame, for as long as the enemy lives; holding
// its node in the action runner keeps thousands of idle timelines out of every frame's step.
void GAMEEnemy::holdDeathAnimation(bool hold) {
    bw::ActionRunner* runner = m_deadNode ? m_deadNode->actionRunner() : nullptr;
    if (!runner) return;
    if (hold) runner->pauseTarget(m_deadNode);
    else runner->resumeTarget(m_deadNode);
}

void GAMEEnemy::deadCallBack() {
    if (m_deadTimeline) m_deadTimeline->setLastFrameCallback(nullptr);
    // Separate from kStateDead: that bit is set at the killing blow, this one when the animation
    // has ended or there was none to wait for.
    setState(kStateDeathFinished, true);
}

void GAMEEnemy::showCostGold() {
    GAMEWorld* w = world();
    // The popup is placed from this enemy's position, at its upper edge, so it is skipped once the
    // enemy has no parent.
    if (!w || !w->m_killPopups || !parent()) return;
    w->m_killPopups->show({position().x, position().y + contentSize().height * 0.5f}, m_costGold, GAMEWorld::kDraggedDepth - 1);
}

void GAMEEnemy::newEnemyAfterDead(int id, int count) {
    GAMEWorld* w = world();
    if (!w || !w->m_map || !m_currNode) return;
    const bw::Vec2 c = w->getMapPositionByTileCoordinate(bw::Vec2(static_cast<float>(m_currNode->x), static_cast<float>(m_currNode->y)));
    const bw::Size tile = w->m_map->tileSize();
    for (int i = 1; i <= count; ++i) {
        bw::Rc<GAMEEnemy> e = create(id);
        if (!e) continue;
        // Picks a whole pixel inside the tile, at least one pixel from its edges: centre 100 and
        // width 50 give 76 to 124.
        const int x = GAMEUtility::RandomInt(static_cast<int>(c.x - tile.width * 0.5f + 1), static_cast<int>(c.x + tile.width * 0.5f - 1));
        const int y = GAMEUtility::RandomInt(static_cast<int>(c.y - tile.height * 0.5f + 1), static_cast<int>(c.y + tile.height * 0.5f - 1));
        e->setPosition(static_cast<float>(x), static_cast<float>(y));
        // The newcomer takes over the dead enemy's node, destination and remaining checkpoints, so
        // it continues the journey from here instead of starting over.
        e->m_currNode = m_currNode;
        e->m_desNode = m_desNode;
        e->m_checkPointList = m_checkPointList;
        e->setHealthXishu(m_healthXishu);
        // The newcomer's catalogue health is scaled by the dead enemy's factor and cut to a whole
        // number: 55 at 1.5 becomes 82. The speed is scaled the same way, without the cut.
        e->setOriginalHealth(static_cast<int>(static_cast<float>(e->m_originalHealth) * m_healthXishu));
        e->setSpeedXishu(m_speedXishu);
        e->setOriginalSpeed(e->m_originalSpeed * m_speedXishu);
        w->m_map->addChild(e, e->localZOrder());
        w->m_enemies.push_back(e);
        // Marks that a route is still wanted. Until findPath fills m_path, update ticks the
        // effects but does not move the enemy.
        e->setState(kStatePathPending, true);
    }
}

// --- effects ---

void GAMEEnemy::addEffect(GAMEEffect* effect) {
    if (!effect) return;
    // Keeps the effect alive for the whole call, even if the caller holds no reference of its own.
    bw::Rc<GAMEEffect> keep(effect);
    effect->setAcceptor(this);
    const int type = effect->m_type;
    if (type != GAMEEffect::kTypeSlowDown && type != GAMEEffect::kTypeSpeedUp && type != GAMEEffect::kTypeAddCostGold) return;
    // One effect of each type at a time. With a slow-down of 0.4 running, 0.55 replaces it,
    // another 0.4 restarts its time, and 0.3 is dropped without prolonging anything. The gold
    // effect is always restarted, whatever its value.
    for (size_t i = 0; i < m_effects.size(); ++i) {
        GAMEEffect* old = m_effects[i].get();
        if (old->m_type != type) continue;
        if (type == GAMEEffect::kTypeAddCostGold || effect->value() == old->value()) {
            old->restart();
        } else if (effect->value() > old->value()) {
            // The old change is undone before the new effect can apply its own on its first tick;
            // otherwise the two would stack on the speed.
            old->resetEffect();
            m_effects.erase(m_effects.begin() + static_cast<long>(i));
            m_effects.push_back(keep);
        }
        return;
    }
    m_effects.push_back(keep);
}

void GAMEEnemy::updateEffect(float dt) {
    bool frozen = false;
    for (size_t i = 0; i < m_effects.size();) {
        GAMEEffect* effect = m_effects[i].get();
        // Read before the finished check, so an effect that ended on the last tick still counts as
        // frozen for this pass, the one that removes it.
        if (effect->m_type == GAMEEffect::kTypeSlowDown && !static_cast<GAMEEffectSlowDown*>(effect)->m_noFrozenLook) frozen = true;
        if (effect->m_isCastOver) {
            // The index stays put after an erase, because the next effect has moved into this
            // slot.
            m_effects.erase(m_effects.begin() + static_cast<long>(i));
            continue;
        }
        bw::Rc<GAMEEffect> ticking(effect);
        effect->update(dt);
        ++i;
    }
    // The sprite's program is touched only when the look changes, not every frame.
    if (m_selfSprite && frozen != m_frozenLook) {
        m_selfSprite->setProgramName(frozen ? GAMEResManage::kFrozenProgram : "");
    }
    m_frozenLook = frozen;
}

// --- route ---

bool GAMEEnemy::findPath() {
    if (m_currNode) {
        bool listed = false;
        for (pathNode* n : m_checkPointList) listed = listed || sameCell(n, m_currNode);
        // The search runs through the checkpoints in order, so the node the enemy stands on has to
        // be among them.
        if (!listed) m_checkPointList.insert(m_checkPointList.begin(), m_currNode);
    }
    bool found = false;
    if (m_currNode && NodeMap::sharedMap()) {
        // One search at a time: its route is taken before anything else searches.
        Astar search;
        std::vector<pathNode*> checkpoints = m_checkPointList;
        // On its last checkpoint the route is that one node; the search wants both ends.
        if (checkpoints.size() == 1) checkpoints.push_back(checkpoints.front());
        found = search.findPath(checkpoints);
        if (found) search.getPath(m_path);
    }
    // Without a route the enemy dies as if beaten, gold and score included, and the caller gets
    // false.
    if (!found) {
        BW_LOG_WARN("enemy can not find path");
        dead(true);
        return false;
    }
    findNextNodeTargetPosition();
    updateZorder();
    return true;
}

pathNode* GAMEEnemy::getNextNode() const {
    // Null means nowhere further to go: no node, no route, or the last node already reached.
    // checkTargetPosition reads a null as an escape.
    if (!m_currNode || m_path.empty() || m_path.back() == m_currNode) return nullptr;
    for (size_t i = 0; i + 1 < m_path.size(); ++i) {
        if (!sameCell(m_path[i], m_currNode)) continue;
        pathNode* next = m_path[i + 1];
        // Neighbours on a route should differ by one step across or up and down; anything else is
        // logged but still followed.
        if (std::abs(next->x - m_currNode->x) + std::abs(next->y - m_currNode->y) != 1)
            BW_LOG_WARN("currX = %d, currY = %d", m_currNode->x, m_currNode->y);
        return next;
    }
    return nullptr;
}

pathNode* GAMEEnemy::getPreviousNode() const {
    if (!m_currNode) return nullptr;
    // Starts at 1 because the first node of the route has nothing before it.
    for (size_t i = 1; i < m_path.size(); ++i)
        if (sameCell(m_path[i], m_currNode)) return m_path[i - 1];
    return nullptr;
}

bw::Vec2 GAMEEnemy::positionAt(int x, int y) const {
    int rows = 0;
    if (GAMEWorld* w = world(); w && w->m_map) {
        if (w->m_map->orientation() != bw::TmxMap::Orientation::Orthogonal) return {0, 0};
        rows = static_cast<int>(w->m_map->mapSize().height);
    } else if (NodeMap* map = NodeMap::sharedMap()) {
        rows = map->getY();
    }
    // Lower-left corner of the tile. Rows count from the top while positions count from the
    // bottom: of 10 rows, row 0 lies 9 tiles up and row 9 lies at 0.
    return {static_cast<float>(x) * kTileSize, static_cast<float>(rows - y - 1) * kTileSize};
}

std::vector<bw::Vec2> GAMEEnemy::getPossibleTargetPosInPathNode(const pathNode* node) const {
    std::vector<bw::Vec2> lanes;
    if (!node) return lanes;
    const bw::Vec2 c = positionAt(node->x, node->y);
    if (node->subPositions.empty()) {
        // Default lanes sit at the thirds of the tile, in the order lower left, lower right, upper
        // left, upper right; a tile of 60 would put them at 20 and 40. findNextNodeTargetPosition
        // relies on the order to match lanes between tiles.
        const float a = kTileSize / 3, b = kTileSize * 2 / 3;
        lanes = {{c.x + a, c.y + a}, {c.x + b, c.y + a}, {c.x + a, c.y + b}, {c.x + b, c.y + b}};
        return lanes;
    }
    lanes.reserve(node->subPositions.size());
    // A node's own lanes are stored as fractions of a tile, so 0.5 means the middle.
    for (const bw::Vec2& f : node->subPositions) lanes.push_back({c.x + f.x * kTileSize, c.y + f.y * kTileSize});
    return lanes;
}

void GAMEEnemy::findNextNodeTargetPosition() {
    pathNode* next = getNextNode();
    if (!next) return;
    const std::vector<bw::Vec2> a = getPossibleTargetPosInPathNode(next);
    const std::vector<bw::Vec2> b = getPossibleTargetPosInPathNode(m_currNode);
    if (a.size() == 4) {
        for (size_t k = 0; k < 4 && k < b.size(); ++k) {
            // An enemy on lane k of the current node goes on to lane k of the next, which keeps it
            // in its lane. Exact comparison works because both points come from the same
            // calculation.
            if (b[k].x == m_targetPosition.x && b[k].y == m_targetPosition.y) {
                setNextTargetPosition(a[k]);
                return;
            }
        }
    }
    // With no lane to carry over, as at the start of a route, the nearest lane is taken; on a tie
    // the earlier one wins.
    float best = 1000;
    bw::Vec2 choice{0, 0};
    for (const bw::Vec2& p : a) {
        const float d = distance(p, position());
        if (d < best) {
            best = d;
            choice = p;
        }
    }
    setNextTargetPosition(choice);
}

void GAMEEnemy::setNextTargetPosition(bw::Vec2 p) {
    m_targetPosition = p;
    // The heading is worked out once, here. updatePosition follows it in a straight line until the
    // target changes.
    changeDirection(std::atan2(p.y - position().y, p.x - position().x) * kRadToDeg);
}

void GAMEEnemy::changeDirection(float a) {
    if (isDead()) return;
    // The no-direction mark is tested before negative angles are wrapped, so that the wrap cannot
    // alter it.
    if (std::fabs(a - kNoDirection) < kEpsilon) {
        m_direction = kNoDirection;
        return;
    }
    // atan2 gives -180 to 180 while headingOf wants 0 to 360: -90 becomes 270, which is Down.
    if (a < 0) a += 360;
    if (a != m_direction && m_moveTimeline) m_moveTimeline->playAnimation(kMoveAnimations[headingOf(a)], true);
    m_direction = a;
}

void GAMEEnemy::checkTargetPosition(float dt) {
    const bw::Vec2 p = position();
    const float step = dt * m_speed;
    // Arrival means the target is within this frame's step: at speed 60 and dt 0.1, anything up to
    // 6 pixels away. clearlyFartherThan comes first to spare most enemies the exact distance.
    bool reached = !GAMEUtility::clearlyFartherThan(p, m_targetPosition, step) && distance(p, m_targetPosition) <= step;
    if (!reached && std::fabs(m_direction - kNoDirection) < kEpsilon) {
        // Standing with a route: there is nothing to walk towards, so this is an arrival (at the
        // last node it is the escape; elsewhere it sets off).
        reached = true;
    }
    if (!reached) {
        float b = std::atan2(m_targetPosition.y - p.y, m_targetPosition.x - p.x) * kRadToDeg;
        if (b < 0) b += 360;
        const float off = std::fabs(b - m_direction);
        // A target more than 90 degrees off the heading has been passed. The upper bound covers
        // the wrap at 360: heading 350 and bearing 10 differ by 340 here but only by 20 in truth,
        // so that is no arrival.
        reached = off > 90 && off < 270;
    }
    if (!reached) return;
    // Crosses the reached node off before m_currNode moves on, so a later findPath does not lead
    // back to it.
    checkCheckPointList();
    pathNode* next = getNextNode();
    if (!next) {
        changeDirection(kNoDirection);
        setState(kStateEscaped, true);
        dropHealthBar();
        return;
    }
    // Must run before m_currNode advances: it reads the lanes of the node just reached and asks
    // for the one after it. From here on m_currNode is the node being walked to.
    findNextNodeTargetPosition();
    m_currNode = next;
    updateZorder();
}

void GAMEEnemy::updatePosition(float dt) {
    // Without a heading the enemy stands still; the mark itself must not be used as an angle.
    if (std::fabs(m_direction - kNoDirection) < kEpsilon) return;
    const float s = dt * m_speed;
    const float r = m_direction * kDegToRad;
    bw::Vec2 p = position();
    p.x += s * std::cos(r);
    p.y += s * std::sin(r);
    setPosition(p);
    // A bar still hidden (no hit yet) is placed when it is shown: at thousands of enemies, touching
    // every bar every frame costs a cache miss or two each.
    if (!m_healthBar) return;
    if (m_healthBarShown) placeHealthBar();
    else m_healthBarStale = true;
}

void GAMEEnemy::placeHealthBar() {
    m_healthBarStale = false;
    const bw::Vec2 p = position();
    // In map coordinates, above the enemy's upper edge, because the bar is the map's child.
    m_healthBar->setPosition(p.x, p.y + contentSize().height * 0.5f + m_healthBarOffset);
}

bool GAMEEnemy::checkCollision() {
    GAMEWorld* w = world();
    if (!w) return false;
    const bw::Vec2 p = position();
    // Every test below is pure, so their order changes the cost only: the first match in the
    // list's order is the same. The cheapest and most selective go first.
    float ownLeft = 0;  // distance to this enemy's own target, worked out once if needed
    bool ownLeftKnown = false;
    // The other enemy on this node (facts as the sweep last saw them) blocks this one's way.
    auto blocks = [&](float speed, bw::Vec2 target, bw::Vec2 q, bool walking) {
        // Only the strictly faster enemy gives way; two of equal speed never block each other, so
        // they cannot both swerve.
        if (!(m_speed > speed)) return false;
        if (std::fabs(m_targetPosition.x - target.x) >= kEpsilon || std::fabs(m_targetPosition.y - target.y) >= kEpsilon)
            return false;
        if (!walking) return false;
        // Blocking also needs the other to be less than half a tile away.
        if (GAMEUtility::clearlyFartherThan(p, q, kTileSize / 2) || distance(p, q) >= kTileSize / 2) return false;
        if (!ownLeftKnown) {
            ownLeft = distance(p, m_targetPosition);
            ownLeftKnown = true;
        }
        // The other must be nearer to the shared target, that is, ahead; an enemy behind is no
        // obstacle.
        return ownLeft > distance(q, target);
    };
    auto collidesWith = [&](GAMEEnemy* e) {
        if (e == this || e->m_currNode != m_currNode) return false;
        // The same test on the other enemy's present values, for when the index is absent or its
        // facts cannot be used.
        return blocks(e->m_speed, e->m_targetPosition, e->position(), !e->isOutOfPlay() && !e->isFlying());
    };
    auto walkAll = [&] {
        for (const auto& other : w->m_enemies)
            if (collidesWith(other.get())) return true;
        return false;
    };
    bool collided = false;
    if (const GAMEEnemyNodeIndex* index = w->enemyNodeIndex()) {
        auto sameTarget = [&](bw::Vec2 target) {
            return std::fabs(m_targetPosition.x - target.x) < kEpsilon && std::fabs(m_targetPosition.y - target.y) < kEpsilon;
        };
        auto held = [&](GAMEEnemy* e, const GAMEEnemyNodeIndex::Facts& f) {
            return e != this && blocks(f.speed, f.target, f.position, f.walking);
        };
        collided = index->anySlowerOn(m_currNode, m_speed, sameTarget, w->m_enemies, held, collidesWith);
        assert(collided == walkAll());  // debug builds check the index against the whole list
    } else {
        collided = walkAll();
    }
    if (collided) findPossibleTargetPosAfterCollision();
    return collided;
}

void GAMEEnemy::findPossibleTargetPosAfterCollision() {
    // Without a next node there are no lanes, and the present target stays.
    const std::vector<bw::Vec2> lanes = getPossibleTargetPosInPathNode(getNextNode());
    const bw::Vec2 p = position();
    for (const bw::Vec2& lane : lanes) {
        bw::Vec2 u{lane.x - p.x, lane.y - p.y};
        bw::Vec2 v{m_targetPosition.x - p.x, m_targetPosition.y - p.y};
        const float lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
        // Stays 0 when either point coincides with the enemy, which avoids dividing by a zero
        // length and makes the range test below pass the lane over.
        float g = 0;
        if (lu > kEpsilon && lv > kEpsilon) {
            u = {u.x / lu, u.y / lu};
            v = {v.x / lv, v.y / lv};
            // Signed angle from the lane's direction to the present target's, from the cross and
            // dot products.
            g = std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
            if (std::fabs(g) < kEpsilon) g = 0;
        }
        g *= kRadToDeg;
        if (g < 0) g += 360;
        // Takes the first lane that lies ahead but off the present line, on either side: -30
        // becomes 330 and is taken, 0.2 is the same line and 120 points backwards. If none fits,
        // the target is unchanged.
        if ((g > 0.5f && g < 90) || (g > 270 && g < 359.5f)) {
            setNextTargetPosition(lane);
            return;
        }
    }
}

void GAMEEnemy::checkCheckPointList() {
    if (!m_currNode) return;
    for (size_t i = 0; i < m_checkPointList.size(); ++i) {
        if (sameCell(m_checkPointList[i], m_currNode)) {
            // Removes one entry only, so a cell listed twice still has to be visited again.
            m_checkPointList.erase(m_checkPointList.begin() + static_cast<long>(i));
            return;
        }
    }
}

bool GAMEEnemy::isCurrNodeInCheckPointList() const {
    for (pathNode* n : m_checkPointList)
        if (sameCell(n, m_currNode)) return true;
    return false;
}

void GAMEEnemy::updateZorder() {
    if (!m_currNode) return;
    // The layer drawn on is normally the current node's. While the sprite overlaps a neighbouring
    // tile on a higher layer it takes that layer, so the higher tile is not drawn over it. The
    // previous node matters only when the next one is not higher.
    int layer = m_currNode->z;
    if (m_selfSprite && m_moveNode) {
        // The sprite's box in map space.
        const bw::Affine toMap = nodeToParentTransform() * m_moveNode->nodeToParentTransform() * m_selfSprite->nodeToParentTransform();
        const bw::Rect box = toMap.boundsOf(m_selfSprite->contentSize());
        auto touches = [&](const pathNode* n) {
            const bw::Vec2 corner = positionAt(n->x, n->y);
            return box.intersects(bw::Rect(corner.x, corner.y, kTileSize, kTileSize));
        };
        pathNode* next = getNextNode();
        pathNode* prev = getPreviousNode();
        if (next && next->z > m_currNode->z) {
            if (touches(next)) layer = next->z;
        } else if (prev && prev->z > m_currNode->z) {
            if (touches(prev)) layer = prev->z;
        }
    }
    setLocalZOrder(GAMEWorld::getObjectZorderOnMap(layer) + 3);
}

// --- frame and life ---

void GAMEEnemy::prefetchForUpdate() const {
    // These are cache hints only and change no result. They name the parts of the enemy that
    // update reads first.
    __builtin_prefetch(this);
    prefetchGeometry();
    __builtin_prefetch(&m_state);
    __builtin_prefetch(&m_path);
    __builtin_prefetch(&m_effects);
}

void GAMEEnemy::prefetchHealthBar() const {
    // A hidden bar is left alone because updatePosition will not move it.
    if (const bw::Node* bar = m_healthBarShown ? m_healthBar.get() : nullptr) bar->prefetchGeometry();
    if (!m_path.empty()) __builtin_prefetch(m_path.data());
}

void GAMEEnemy::update(float dt) {
    if (isDead()) return;
    // Effects go first, so a change of speed counts in this frame's step. The lane change comes
    // before the arrival check, and the arrival check before the move, so the move follows the
    // newest heading.
    updateEffect(dt);
    if (m_desNode && m_currNode && !m_path.empty()) {
        checkCollision();
        checkTargetPosition(dt);
        updatePosition(dt);
    }
}

void GAMEEnemy::entered() {
    bw::Node::entered();
    // Holds the idle death animation of a living enemy; for one that died before entering the
    // scene it releases the animation instead.
    holdDeathAnimation(!isDead());
    char name[32];
    // The event name carries the kind, for example enemyShow18, so a listener can wait for one
    // kind of enemy.
    std::snprintf(name, sizeof name, "%s%d", "enemyShow", m_id);
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent(name);
}

void GAMEEnemy::cleanup() {
    // Effects hold their acceptor; letting them go here breaks that cycle.
    m_effects.clear();
    bw::Node::cleanup();
}
