#include "guidance/GAMEHelpSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/GAMEUtility.h"
#include "battle/turrets/GAMETurret.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEResManage.h"
#include "data/GAMESaveManage.h"
#include "map/GAMETexture2d.h"
#include "platform/ColorLayer.h"
#include "platform/CustomEventListener.h"
#include "platform/Files.h"
#include "platform/GraphicsContext.h"
#include "platform/ImageCodec.h"
#include "platform/KeyboardListener.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TextLabel.h"
#include "platform/TouchOneByOneListener.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/UiLayout.h"
#include "screens/GAMELayerPopup.h"

GAMEHelpSystem* GAMEHelpSystem::_instance = nullptr;

namespace {

std::function<void(const std::string&)>& traceObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

// Unique across instances, so a presentation queued for a help system that is gone never runs.
unsigned s_nextPresentToken = 0;

bool overlaps(const bw::Rect& a, const bw::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

bw::Rect circleBox(const HelpSysCircle& c) {
    return {c.centre.x - c.radius, c.centre.y - c.radius, c.radius * 2, c.radius * 2};
}

// Before every other listener, so a touch the step does not allow reaches nobody.
constexpr int kFirstPriority = std::numeric_limits<int>::min();

// Null when no scene is running or the name is not found; callers leave out that element and carry
// on.
bw::Node* findInScene(const std::string& name) {
    bw::Scene* scene = bw::Stage::instance().runningScene();
    return scene ? GAMEUtility::seekNodeByName(scene, name) : nullptr;
}

// The node's own box, (0,0)-(content size), carried to the screen.
bw::Rect screenRect(const bw::Node& node) { return node.worldBoundingBox(); }

// A node's position is given in its parent's space, so the parent does the conversion, not the
// node itself.
bw::Vec2 screenPosition(const bw::Node& node) {
    return node.parent() ? node.parent()->convertToWorldSpace(node.position()) : node.position();
}

// The radius is a little over half the longer side: 90 by 72 on screen gives 90 / 1.8 = 50, where
// half would be 45. The centre is the node's position, which is the middle of its picture only if
// it is anchored there.
HelpSysCircle screenCircle(const bw::Node& node) {
    const bw::Rect r = screenRect(node);
    return {screenPosition(node), std::max(r.size.width, r.size.height) / 1.8f};
}

bw::Node* firstTurret() {
    GAMEWorld* world = GAMEWorld::getCurrGameWorld();
    if (!world || world->m_turrets.empty()) return nullptr;
    return world->m_turrets.front().get();
}

// Searching backwards from index 0 can only match at the very start, so the rest of the string is
// not scanned.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace

GAMEHelpSystem* GAMEHelpSystem::createInstance() { return getInstance(); }

// The first call reads the trigger file and registers the listeners, so trigger events posted
// before it are missed.
GAMEHelpSystem* GAMEHelpSystem::getInstance() {
    if (!_instance) _instance = new GAMEHelpSystem();
    return _instance;
}

void GAMEHelpSystem::deleteInstance() {
    delete _instance;
    _instance = nullptr;
}

GAMEHelpSystem::GAMEHelpSystem() {
    m_finishedBits = GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_HELP_FINISHED, bw::Variant(0), true).asInt();
    auto& events = bw::Stage::instance().eventDispatcher();
    if (auto text = bw::Files::current().readText(GAMEHelpFile::kTriggerFile)) {
        GAMEHelpFile::parseTriggers(*text, m_triggers);
    } else {
        BW_LOG_ERROR("%s not found: no helps are registered", GAMEHelpFile::kTriggerFile);
    }
    std::vector<std::string> listened;
    for (const auto& t : m_triggers) {
        if (isCurrHelpFinished(t.id)) continue;
        if (std::find(listened.begin(), listened.end(), t.trigEventName) != listened.end()) continue;
        listened.push_back(t.trigEventName);
        m_triggerListeners.push_back(
            events.addCustomListener(t.trigEventName, [this](bw::CustomEvent& e) { helpSystemEventCallBack(e); }));
    }

    auto touch = bw::TouchOneByOneListener::create();
    touch->setSwallowTouches(false);
    touch->onBegan = [this](bw::Touch& t, bw::Event& e) { return onTouchBegan(t, e); };
    touch->onMoved = [this](bw::Touch& t, bw::Event& e) { onTouchMoved(t, e); };
    touch->onEnded = [this](bw::Touch& t, bw::Event& e) { onTouchEnded(t, e); };
    touch->onCancelled = [this](bw::Touch& t, bw::Event& e) { onTouchEnded(t, e); };
    m_touchListener = touch;
    events.addListenerWithFixedPriority(m_touchListener, kFirstPriority);

    auto keys = bw::KeyboardListener::create();
    keys->onKeyReleased = [this](bw::KeyCode k, bw::Event& e) { keyProcess(k, e); };
    // The press must be stopped too: screens act on either.
    keys->onKeyPressed = [this](bw::KeyCode k, bw::Event& e) { keyProcess(k, e); };
    m_keyListener = keys;
    events.addListenerWithFixedPriority(m_keyListener, kFirstPriority);

    m_battleEndListener = events.addCustomListener(kBattleEndedEvent, [this](bw::CustomEvent&) { setAside(); });
    GAMELayerPopup::setOpenObserver([this](bool open) {
        if (open) stepAsideForPopup();
        else comeBackAfterPopups();
    });
}

void GAMEHelpSystem::setTraceObserver(std::function<void(const std::string&)> observer) {
    traceObserver() = std::move(observer);
}

void GAMEHelpSystem::trace(const std::string& what) const {
    if (traceObserver()) traceObserver()("help: " + std::to_string(m_currHelpId) + " " + what);
}

GAMEHelpSystem::~GAMEHelpSystem() {
    auto& stage = bw::Stage::instance();
    stage.scheduler().unscheduleAll(this);
    auto& events = stage.eventDispatcher();
    for (auto& l : m_triggerListeners) events.removeListener(l.get());
    dropListener(m_startStepListener);
    dropListener(m_endStepListener);
    events.removeListener(m_touchListener.get());
    events.removeListener(m_keyListener.get());
    events.removeListener(m_battleEndListener.get());
    GAMELayerPopup::setOpenObserver(nullptr);
    if (m_stepNode) m_stepNode->removeFromParent(true);
    if (m_pausedPlatform) stage.setPaused(false);
}

// Help n is bit n - 1, so help 4 is bit 3, worth 8. An id below 1 is never finished.
bool GAMEHelpSystem::isCurrHelpFinished(int id) const {
    return id >= 1 && GAMEUtility::getBit(m_finishedBits, static_cast<unsigned>(id - 1)) != 0;
}

// With ids limited to 30 the highest bit used is 29, which keeps clear of the sign bit. Finishing
// helps 1 and 4 from nothing stores 1 + 8 = 9.
void GAMEHelpSystem::setCurrHelpFinished(int id) {
    if (id < 1 || id > GAMEHelpFile::kMaxHelpId) return;
    GAMEUtility::setBit(m_finishedBits, static_cast<unsigned>(id - 1), true);
    GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_HELP_FINISHED, bw::Variant(m_finishedBits), true);
}

void GAMEHelpSystem::helpSystemEventCallBack(bw::CustomEvent& event) {
    // Only the first trigger naming the event counts.
    for (const auto& t : m_triggers) {
        if (t.trigEventName != event.name()) continue;
        if (!isCurrHelpFinished(t.id)) startHelp(t.id);
        return;
    }
}

void GAMEHelpSystem::startHelp(int id) {
    if (!m_isIdle) return;
    auto text = bw::Files::current().readText(GAMEHelpFile::helpFileName(id));
    if (!text) return;
    std::string why;
    std::vector<GAMEHelpStep> steps;
    if (!GAMEHelpFile::parseHelp(*text, steps, &why)) {
        BW_LOG_ERROR("%s: %s; the help does not start", GAMEHelpFile::helpFileName(id).c_str(), why.c_str());
        return;
    }
    m_currHelpId = id;
    m_steps = std::move(steps);
    m_isIdle = false;
    m_currStep = 0;
    BW_LOG_INFO("help %d started", id);
    trace("started");
    startStep();
}

void GAMEHelpSystem::dropListener(bw::Rc<bw::EventListener>& slot) {
    if (!slot) return;
    // startStep and endStep are called from inside the listener they drop. The local reference
    // keeps it alive during the removal, and the slot is already empty by then.
    bw::Rc<bw::EventListener> gone = std::move(slot);
    slot = nullptr;
    bw::Stage::instance().eventDispatcher().removeListener(gone.get());
}

// Each slot holds at most one listener, as the previous one is removed first. The start flag picks
// which half of the step cycle the event drives.
void GAMEHelpSystem::listenForStepEvent(bw::Rc<bw::EventListener>& slot, const std::string& name, bool start) {
    dropListener(slot);
    slot = bw::Stage::instance().eventDispatcher().addCustomListener(name, [this, start](bw::CustomEvent&) {
        if (start) startStep();
        else endStep();
    });
}

void GAMEHelpSystem::startStep() {
    if (m_isIdle || m_currStep >= static_cast<int>(m_steps.size())) return;
    dropListener(m_startStepListener);
    m_isStepShowing = true;
    trace("step " + std::to_string(m_currStep));
    // Paused from the step's start, not from its first frame: the battle must not move on between
    // the action that showed the step and the step itself.
    // Under an open popup the pause waits for it to close: a paused stage would freeze the popup.
    if (m_steps[m_currStep].needPauseGame && popupIsOpen()) {
        m_pauseAfterPopups = true;
    } else if (m_steps[m_currStep].needPauseGame && !bw::Stage::instance().isPaused()) {
        bw::Stage::instance().setPaused(true);
        m_pausedPlatform = true;
    }
    processStepStart();
    // Listening starts now: an end event posted before the step began does not end it.
    listenForStepEvent(m_endStepListener, m_steps[m_currStep].endEventName, false);
}

void GAMEHelpSystem::processStepStart() {
    // One frame later, so the screen the start event came from has built what the step points at.
    // Queued rather than timed: a paused stage runs no timers, and a pause step must still appear.
    const unsigned token = m_presentToken = ++s_nextPresentToken;
    bw::Stage::instance().scheduler().performInFrameThread([token] {
        if (_instance && _instance->m_presentToken == token) _instance->presentStep();
    });
}

void GAMEHelpSystem::presentStep() {
    if (!m_isStepShowing || m_currStep >= static_cast<int>(m_steps.size())) return;
    // Built when the popup closes, from the screen as it is then.
    if (popupIsOpen()) return;
    bw::Scene* scene = bw::Stage::instance().runningScene();
    if (!scene) return;
    const GAMEHelpStep& step = m_steps[m_currStep];
    int top = 0;
    for (const auto& child : scene->children()) top = std::max(top, child->localZOrder());
    m_stepNode = bw::makeRc<bw::Node>();
    m_stepNode->setName(kStepNodeName);
    scene->addChild(m_stepNode, top + 1);

    if (step.hasHilightArea) setHilightArea(step);
    else setHilightCircles(step);
    if (step.touchArea.present) setTouchArea(step);
    else setTouchCircles(step);
    addBlackBg();

    auto* res = GAMEResManage::getInstance();
    if (step.role.present && !step.role.fileName.empty()) {
        // A frame of the loaded sheets (such as the pointing hand), else a picture file.
        bw::Rc<bw::Sprite> role = res->getSpriteFrameByName(step.role.fileName) ? res->getSpriteBySpriteFrameName(step.role.fileName)
                                                                               : res->getSprite(step.role.fileName);
        m_stepNode->addChild(role);
        generalSetPositionFunc(*role, step.role);
        if (step.role.flipX) role->setFlippedX(true);
        if (step.role.hasScale) role->setScale(step.role.scale);
    }
    if (step.textBg.present) {
        bw::Rc<bw::Sprite> box = res->getSpriteBySpriteFrameName(kTextBoxFrame);
        m_stepNode->addChild(box);
        generalSetPositionFunc(*box, step.textBg);
        const bw::Size visible = bw::Stage::instance().visibleSize();
        // The fourth help points low on the screen; its box would otherwise leave the top edge.
        if (m_currHelpId == 4 && box->position().y + box->contentSize().height / 2 > visible.height)
            box->setPosition(box->position().x, box->position().y - 300);
        if (step.textBg.flipX) box->setFlippedX(true);
        if (step.textBg.hasRotation) box->setRotation(static_cast<float>(step.textBg.rotation));
        if (step.textBg.hasScale) box->setScale(step.textBg.scale);
        // Never over what the step points at or lets the player touch (a dragged turret included).
        const bw::Size size = speechBoxSize(box->contentSize(), step.textBg.hasScale ? step.textBg.scale : 1.0f);
        bool clear = true;
        box->setPosition(placeBoxClear(box->position(), size, visible, areasToKeepClear(), &clear));
        if (!clear) BW_LOG_WARN("help %d step %d: no place for the speech box clear of the step's areas", m_currHelpId, m_currStep);
        const bw::Variant& text = res->getResText(step.textBg.text);
        const std::string words = text.type() == bw::Variant::Type::String ? text.asString() : std::string();
        auto label = bw::TextLabel::create(words, kTextFont, kTextSize, {kTextBlockWidth, kTextBlockHeight}, bw::HAlign::Center,
                                           bw::VAlign::Center);
        label->setPosition(box->position());
        if (step.textBg.hasScale) label->setScale(step.textBg.scale);  // the text shrinks with its box
        m_stepNode->addChild(label);
    }
    if (!step.csbFileName.empty()) {
        const bw::Variant& entry = res->getResUi(step.csbFileName);
        const std::string file = entry.type() == bw::Variant::Type::String ? entry.asString() : std::string();
        if (file.empty()) {
            BW_LOG_ERROR("help %d: no layout \"%s\" in the ui table", m_currHelpId, step.csbFileName.c_str());
        } else if (bw::Rc<bw::UiLayout> layout = bw::LayoutLoader::shared().load(file)) {
            layout->fitTo(bw::Stage::instance().visibleSize());
            m_stepNode->addChild(layout);
        }
    }
    BW_LOG_INFO("help %d step %d shown", m_currHelpId, m_currStep);
}

// Elements are measured once, when the step appears; the hole does not follow a node that moves
// afterwards. Names not found in the scene are left out.
void GAMEHelpSystem::setHilightArea(const GAMEHelpStep& step) {
    for (const auto& name : step.hilightArea) {
        if (startsWith(name, GAMEHelpFile::kIgnoredPrefix)) continue;
        if (bw::Node* n = findInScene(name)) m_hilightAreas.push_back(screenRect(*n));
    }
}

void GAMEHelpSystem::setHilightCircles(const GAMEHelpStep& step) {
    for (const auto& name : step.hilightCircles) {
        bw::Node* n = name == GAMEHelpFile::kBuiltTurret ? firstTurret() : findInScene(name);
        if (n) m_hilightCircles.push_back(screenCircle(*n));
    }
}

void GAMEHelpSystem::setTouchArea(const GAMEHelpStep& step) {
    if (step.touchArea.equalsToHilight) {
        m_touchAreas = m_hilightAreas;
        return;
    }
    for (const auto& name : step.touchArea.areas) {
        if (startsWith(name, GAMEHelpFile::kIgnoredPrefix)) continue;
        if (bw::Node* n = findInScene(name)) m_touchAreas.push_back(screenRect(*n));
    }
}

// "builtTurret" has no special meaning in this list, unlike in the highlight circles; a step lets
// touches through to the turret with equalsToHilight.
void GAMEHelpSystem::setTouchCircles(const GAMEHelpStep& step) {
    if (!step.touchCircles.present) return;
    if (step.touchCircles.equalsToHilight) {
        m_touchCircles = m_hilightCircles;
        return;
    }
    for (const auto& name : step.touchCircles.areas)
        if (bw::Node* n = findInScene(name)) m_touchCircles.push_back(screenCircle(*n));
}

void GAMEHelpSystem::addBlackBg() {
    // The cover is drawn, not decoded: dark quads everywhere but the holes, and for highlighted
    // circles one small picture of their square with the soft-edged holes in it. The colour and
    // reach are those of the cover picture the art set ships (uniform, 2048 x 1024 from the
    // corner: wider than any screen of height 720).
    static constexpr bw::Color4 kCover{5, 5, 13, 184};
    static constexpr int kWidth = 2048, kHeight = 1024;
    struct Box {
        int x0, y0, x1, y1;
    };
    auto clampBox = [](Box b) {
        return Box{std::clamp(b.x0, 0, kWidth), std::clamp(b.y0, 0, kHeight), std::clamp(b.x1, 0, kWidth), std::clamp(b.y1, 0, kHeight)};
    };
    // Rectangles win over circles, as they always have; the pixels a hole covers are those the
    // cut of the picture cleared.
    std::vector<Box> holes;
    if (!m_hilightAreas.empty()) {
        for (const bw::Rect& r : m_hilightAreas)
            holes.push_back(clampBox({static_cast<int>(r.minX()), static_cast<int>(r.minY()), static_cast<int>(std::ceil(r.maxX())),
                                      static_cast<int>(std::ceil(r.maxY()))}));
    } else if (!m_hilightCircles.empty()) {
        Box all{kWidth, kHeight, 0, 0};
        for (const HelpSysCircle& c : m_hilightCircles) {
            all.x0 = std::min(all.x0, static_cast<int>(c.centre.x - c.radius));
            all.y0 = std::min(all.y0, static_cast<int>(c.centre.y - c.radius));
            all.x1 = std::max(all.x1, static_cast<int>(std::ceil(c.centre.x + c.radius)));
            all.y1 = std::max(all.y1, static_cast<int>(std::ceil(c.centre.y + c.radius)));
        }
        all = clampBox(all);
        if (all.x1 > all.x0 && all.y1 > all.y0) {
            const int w = all.x1 - all.x0, h = all.y1 - all.y0;
            const unsigned a = kCover.a;
            const uint8_t premultiplied[4] = {static_cast<uint8_t>((kCover.r * a + 127) / 255), static_cast<uint8_t>((kCover.g * a + 127) / 255),
                                              static_cast<uint8_t>((kCover.b * a + 127) / 255), kCover.a};
            bw::ImageData image;
            image.width = w;
            image.height = h;
            image.format = bw::PixelFormat::RGBA8888;
            image.premultiplied = true;
            image.pixels.resize(size_t(w) * size_t(h) * 4);
            for (size_t i = 0; i < image.pixels.size(); i += 4) std::memcpy(&image.pixels[i], premultiplied, 4);
            bw::GraphicsContext* g = bw::GraphicsContext::current();
            bw::Rc<GAMETexture2d> square = g ? GAMETexture2d::createWithImage(g->renderer(), std::move(image)) : nullptr;
            if (square) {
                const bw::Vec2 origin(static_cast<float>(all.x0), static_cast<float>(all.y0));
                for (const HelpSysCircle& c : m_hilightCircles) {
                    const float r = c.radius;
                    for (int x = static_cast<int>(c.centre.x - r); x < c.centre.x + r; ++x)
                        for (int y = static_cast<int>(c.centre.y - r); y < c.centre.y + r; ++y) {
                            const float d = bw::Vec2(x, y).distance(c.centre);
                            if (d > r) continue;
                            // Clear in the middle, the cover's own opacity at the rim, a soft edge between.
                            square->setOpacityAt(bw::Vec2(x, y) - origin, static_cast<unsigned>(a * std::pow(0.7f, r - d)));
                        }
                }
                square->update();
                bw::Rc<bw::Sprite> sprite = bw::Sprite::createWithTexture(square);
                sprite->setAnchorPoint({0, 0});
                sprite->setPosition(origin);
                m_stepNode->addChild(sprite, -1);
                holes.push_back(all);
            }
        }
    }
    // The rest in quads: the plane cut along every hole's edges, the cells outside all holes dark,
    // runs of them along a row joined.
    std::vector<int> xs{0, kWidth}, ys{0, kHeight};
    for (const Box& b : holes) {
        xs.insert(xs.end(), {b.x0, b.x1});
        ys.insert(ys.end(), {b.y0, b.y1});
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    auto inHole = [&](int x, int y) {
        for (const Box& b : holes)
            if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) return true;
        return false;
    };
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        for (size_t i = 0; i + 1 < xs.size();) {
            if (inHole(xs[i], ys[j])) {
                ++i;
                continue;
            }
            size_t k = i + 1;
            while (k + 1 < xs.size() && !inHole(xs[k], ys[j])) ++k;
            bw::Rc<bw::ColorLayer> dark = bw::ColorLayer::create(
                kCover, bw::Size(static_cast<float>(xs[k] - xs[i]), static_cast<float>(ys[j + 1] - ys[j])));
            dark->setPosition(static_cast<float>(xs[i]), static_cast<float>(ys[j]));
            m_stepNode->addChild(dark, -1);
            i = k;
        }
    }
}

// For "point", a position of "{480,320}" with an offset of "{0,40}" puts the node at (480, 360).
// When the target cannot be resolved the node stays where it was created and the offset is not
// applied either.
void GAMEHelpSystem::generalSetPositionFunc(bw::Node& node, const GAMEHelpPlacement& placement) {
    bw::Vec2 at;
    if (placement.positionType == "point") {
        if (!GAMEHelpFile::parsePoint(placement.position, at)) {
            BW_LOG_WARN("help %d: bad point \"%s\"", m_currHelpId, placement.position.c_str());
            return;
        }
    } else if (placement.position == GAMEHelpFile::kBuiltTurret) {
        bw::Node* turret = firstTurret();
        if (!turret) return;
        at = screenPosition(*turret);
    } else {
        bw::Node* n = findInScene(placement.position);
        if (!n) {
            BW_LOG_WARN("shit! helpSystem can not find the node!");
            return;
        }
        at = screenPosition(*n);
    }
    node.setPosition(at + placement.delta);
}

// Circles are consulted only when there are no rectangles. Edges count as inside, and with neither
// kind present every point is outside.
bool GAMEHelpSystem::isPointInsideTouch(bw::Vec2 p) const {
    if (!m_touchAreas.empty()) {
        for (const bw::Rect& r : m_touchAreas)
            if (p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY()) return true;
        return false;
    }
    for (const HelpSysCircle& c : m_touchCircles)
        if (p.distance(c.centre) <= c.radius) return true;
    return false;
}

bool GAMEHelpSystem::onTouchBegan(bw::Touch& touch, bw::Event& event) {
    if (m_isIdle || !m_isStepShowing || popupIsOpen()) return false;
    const bool allowed = checkCanTouch(touch.location);
    if (!allowed) event.stopPropagation();
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent(kTouchBeginEvent);
    return true;
}

void GAMEHelpSystem::onTouchMoved(bw::Touch& touch, bw::Event& event) {
    if (m_isStepShowing && !popupIsOpen() && !checkCanTouch(touch.location)) event.stopPropagation();
}

// Also under a popup: a touch the step took before the popup opened still ends, and a step
// waiting for that lift must not wait for ever.
void GAMEHelpSystem::onTouchEnded(bw::Touch&, bw::Event&) {
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent(kTouchEndEvent);
}

void GAMEHelpSystem::keyProcess(bw::KeyCode key, bw::Event& event) {
    // While a step shows, no key reaches the game: a key must not do what the step's touch limits
    // forbid (pause, speed, a turret or item by key). Between steps only the back key is held.
    // An open popup hears every key (the back key closes it).
    if (popupIsOpen()) return;
    if (m_isStepShowing || (!m_isIdle && key == bw::KeyCode::Back)) event.stopPropagation();
}

void GAMEHelpSystem::endStep() {
    if (m_isIdle) return;
    dropListener(m_endStepListener);
    m_isStepShowing = false;
    processStepEnd();
    BW_LOG_INFO("help %d step %d ended", m_currHelpId, m_currStep);
    if (m_currStep + 1 >= static_cast<int>(m_steps.size())) {
        m_isIdle = true;
        setCurrHelpFinished(m_currHelpId);
        BW_LOG_INFO("help %d finished", m_currHelpId);
        trace("finished");
        return;
    }
    const std::string ended = m_steps[m_currStep].endEventName;
    ++m_currStep;
    // A step that starts on the event that ended the one before starts now: that event has just
    // happened, and a listener added during its delivery would never hear it.
    if (m_steps[m_currStep].startEventName == ended) {
        startStep();
        return;
    }
    listenForStepEvent(m_startStepListener, m_steps[m_currStep].startEventName, true);
}

bool GAMEHelpSystem::popupIsOpen() { return GAMELayerPopup::openCount() > 0; }

void GAMEHelpSystem::stepAsideForPopup() {
    if (m_isIdle) return;
    if (m_stepNode) m_stepNode->setVisible(false);
    if (m_pausedPlatform) {
        m_pausedPlatform = false;
        m_pauseAfterPopups = true;
        bw::Stage::instance().setPaused(false);
    }
    BW_LOG_INFO("help %d step %d: a popup is open over it", m_currHelpId, m_currStep);
}

void GAMEHelpSystem::comeBackAfterPopups() {
    if (m_isIdle || !m_isStepShowing) return;
    if (m_pauseAfterPopups) {
        m_pauseAfterPopups = false;
        if (!bw::Stage::instance().isPaused()) {
            bw::Stage::instance().setPaused(true);
            m_pausedPlatform = true;
        }
    }
    if (m_stepNode) m_stepNode->setVisible(true);
    else processStepStart();  // it started, or was queued, under the popup
    BW_LOG_INFO("help %d step %d shown again", m_currHelpId, m_currStep);
}

void GAMEHelpSystem::setAside() {
    if (m_isIdle) return;
    dropListener(m_startStepListener);
    dropListener(m_endStepListener);
    m_isStepShowing = false;
    processStepEnd();
    m_isIdle = true;
    BW_LOG_INFO("help %d set aside at step %d", m_currHelpId, m_currStep);
    trace("set aside");
}

std::vector<bw::Rect> GAMEHelpSystem::areasToKeepClear() const {
    std::vector<bw::Rect> out = m_hilightAreas;
    for (const HelpSysCircle& c : m_hilightCircles) out.push_back(circleBox(c));
    out.insert(out.end(), m_touchAreas.begin(), m_touchAreas.end());
    for (const HelpSysCircle& c : m_touchCircles) out.push_back(circleBox(c));
    return out;
}

bw::Size GAMEHelpSystem::speechBoxSize(bw::Size frame, float scale) {
    return {std::max(frame.width, kTextBlockWidth) * scale, std::max(frame.height, kTextBlockHeight) * scale};
}

bw::Vec2 GAMEHelpSystem::placeBoxClear(bw::Vec2 wanted, bw::Size box, bw::Size screen, const std::vector<bw::Rect>& keepClear,
                                       bool* found) {
    const float hw = std::min(box.width, screen.width) / 2, hh = std::min(box.height, screen.height) / 2;
    const auto inside = [&](bw::Vec2 c) {
        return bw::Vec2(std::clamp(c.x, hw, screen.width - hw), std::clamp(c.y, hh, screen.height - hh));
    };
    const auto clear = [&](bw::Vec2 c) {
        const bw::Rect r{c.x - box.width / 2, c.y - box.height / 2, box.width, box.height};
        for (const bw::Rect& k : keepClear)
            if (overlaps(r, k)) return false;
        return true;
    };
    const bw::Vec2 start = inside(wanted);
    if (found) *found = true;
    if (clear(start)) return start;
    // The nearest clear place on a grid over the screen.
    constexpr float kStep = 10;
    bool any = false;
    bw::Vec2 best = start;
    float bestDistance = 0;
    for (float x = hw; x <= screen.width - hw; x += kStep)
        for (float y = hh; y <= screen.height - hh; y += kStep) {
            const bw::Vec2 c{x, y};
            if (!clear(c)) continue;
            const float d = c.distance(start);
            if (!any || d < bestDistance) {
                any = true;
                best = c;
                bestDistance = d;
            }
        }
    if (found) *found = any;
    return best;
}

void GAMEHelpSystem::processStepEnd() {
    // A step can end before its first frame; it must then never appear.
    m_presentToken = 0;
    if (m_stepNode) {
        bw::Rc<bw::Node> gone = std::move(m_stepNode);
        m_stepNode = nullptr;
        gone->removeFromParent(true);
    }
    m_touchAreas.clear();
    m_hilightAreas.clear();
    m_touchCircles.clear();
    m_hilightCircles.clear();
    m_pauseAfterPopups = false;
    if (m_pausedPlatform) {
        m_pausedPlatform = false;
        bw::Stage::instance().setPaused(false);
    }
}
