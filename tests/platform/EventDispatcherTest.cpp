/*
 * Drives an EventDispatcher with made-up touches, keys and custom events and checks who hears
 * them, in what order, and what changes when listeners come and go in mid-dispatch. Every test
 * runs on one fixture whose listeners append "name:phase" to a shared log, so an expected list
 * states both the order of deliveries and the absence of any others. Node listeners depend on a
 * scene root that the fixture supplies: a node has to hang below it before its listeners hear
 * input. Listeners capture the fixture or a test's locals, so they must be gone from the
 * dispatcher before it is used after those die.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CustomEventListener.h"
#include "platform/EventDispatcher.h"
#include "platform/KeyboardListener.h"
#include "platform/Node.h"
#include "platform/TouchAllAtOnceListener.h"
#include "platform/TouchOneByOneListener.h"

using namespace bw;

namespace {

struct Fixture : ::testing::Test {
    EventDispatcher d;
    Rc<Node> root = Node::create();
    std::vector<std::string> log;

    void SetUp() override {
        // No stage runs here, so the root is entered by hand; nodes added below it then count as
        // on stage.
        root->entered();
        d.setSceneRootProvider([this] { return root.get(); });
    }
    // Empties the dispatcher while root and log, which the call-backs and the root provider use,
    // still exist. Members die in reverse order, so d would otherwise be the last one left,
    // holding listeners that point at destroyed members.
    void TearDown() override { d.removeAllListeners(); }

    // claim is what onBegan returns: a listener that declines logs only ":began" and hears no end
    // or cancel of that touch. swallow takes effect only together with a claim. name and claim are
    // captured by copy because the call-backs run after this method has returned.
    Rc<TouchOneByOneListener> touchLogger(const std::string& name, bool claim, bool swallow) {
        auto l = TouchOneByOneListener::create();
        l->setSwallowTouches(swallow);
        l->onBegan = [this, name, claim](Touch&, Event&) { log.push_back(name + ":began"); return claim; };
        l->onEnded = [this, name](Touch&, Event&) { log.push_back(name + ":ended"); };
        l->onCancelled = [this, name](Touch&, Event&) { log.push_back(name + ":cancelled"); };
        return l;
    }
    // Both phases carry touch id 1, which is how the end finds the listeners that claimed the
    // beginning.
    void tap(Vec2 at = {10, 10}) {
        d.dispatchTouches(TouchPhase::Began, {{1, at}});
        d.dispatchTouches(TouchPhase::Ended, {{1, at}});
    }
};

} // namespace

// Listeners are registered out of order on purpose, so insertion order cannot pass. Fixed
// priorities run in ascending order (-10, -1, then 1, 2) around the node listeners, where z-order
// 5 goes before 1. The two listeners on one node keep their order of registration.
TEST_F(Fixture, OrderIsNegativeFixedThenTopMostNodeThenPositiveFixed) {
    auto below = Node::create();
    auto above = Node::create();
    root->addChild(below, 1);
    root->addChild(above, 5);
    d.addListenerWithFixedPriority(touchLogger("pos2", true, false), 2);
    d.addListenerWithFixedPriority(touchLogger("pos1", true, false), 1);
    d.addListener(touchLogger("below", true, false), below.get());
    d.addListener(touchLogger("above-a", true, false), above.get());
    d.addListener(touchLogger("above-b", true, false), above.get());
    d.addListenerWithFixedPriority(touchLogger("neg", true, false), -1);
    d.addListenerWithFixedPriority(touchLogger("neg-lowest", true, false), -10);
    // All of them claim and none swallows, so a claim alone must not stop the touch from
    // travelling on.
    d.dispatchTouches(TouchPhase::Began, {{1, {0, 0}}});
    EXPECT_EQ(log, (std::vector<std::string>{"neg-lowest:began", "neg:began", "above-a:began", "above-b:began",
                                             "below:began", "pos1:began", "pos2:began"}));
}

TEST_F(Fixture, SwallowedTouchReachesNoLaterListenerAllAtOnceIncluded) {
    auto node = Node::create();
    root->addChild(node);
    auto all = TouchAllAtOnceListener::create();
    int allCalls = 0;
    all->onBegan = [&](const std::vector<Touch*>& t, Event&) { allCalls += static_cast<int>(t.size()); };
    d.addListener(all, node.get());
    d.addListenerWithFixedPriority(touchLogger("later", true, false), 1);
    d.addListenerWithFixedPriority(touchLogger("declines", false, true), -2);  // no claim: no swallow
    d.addListenerWithFixedPriority(touchLogger("swallower", true, true), -1);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"declines:began", "swallower:began", "swallower:ended"}));
    EXPECT_EQ(allCalls, 0);
}

// first (1) removes second (2) and adds added (3) while the dispatch that called it is still going
// through its listeners.
TEST_F(Fixture, ListenersChangedDuringDispatchAndTheGlobalSwitch) {
    auto second = touchLogger("second", true, false);
    auto added = touchLogger("added", true, false);
    auto first = TouchOneByOneListener::create();
    first->onBegan = [&](Touch&, Event&) {
        log.push_back("first:began");
        d.removeListener(second.get());
        d.addListenerWithFixedPriority(added, 3);
        return false;
    };
    d.addListenerWithFixedPriority(first, 1);
    d.addListenerWithFixedPriority(second, 2);
    d.dispatchTouches(TouchPhase::Began, {{1, {0, 0}}});
    EXPECT_EQ(log, (std::vector<std::string>{"first:began"}));  // removed one skipped, added one misses it
    d.dispatchTouches(TouchPhase::Cancelled, {{1, {0, 0}}});

    // first and added remain registered, so any tap that got past the switch or the hold below
    // would show up in the log.
    log.clear();
    d.setEnabled(false);
    int custom = 0;
    d.addCustomListener("enemyDead", [&](CustomEvent&) { ++custom; });
    tap();
    d.dispatchCustomEvent("enemyDead");
    EXPECT_TRUE(log.empty());
    // The game's own events are not input: switched off or held, they still arrive.
    EXPECT_EQ(custom, 1);
    int holder = 0;
    d.setEnabled(true);
    // The switch is back on, so the hold alone blocks the tap. Only the address of holder matters;
    // it identifies the owner.
    d.holdInput(&holder);
    tap();
    d.dispatchCustomEvent("enemyDead");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(custom, 2);
    d.releaseInput(&holder);
}

TEST_F(Fixture, NodeListenersSleepOffStageAndCustomEventsCarryData) {
    auto node = Node::create();
    d.addListener(touchLogger("detached", true, false), node.get());
    tap();
    EXPECT_TRUE(log.empty());
    root->addChild(node);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"detached:began", "detached:ended"}));

    int gold = 17, seen = 0;
    // The data travels as an untyped pointer, so the cast has to match what the sender passed. Had
    // the listener that adds 1000 been reached as well, seen would be 1017 instead of 17.
    auto stopper = CustomEventListener::create("enemyDead", [&](CustomEvent& e) {
        seen += *static_cast<int*>(e.userData());
        e.stopPropagation();
    });
    d.addListenerWithFixedPriority(stopper, 1);
    d.addCustomListener("enemyDead", [&](CustomEvent&) { seen += 1000; });
    d.dispatchCustomEvent("enemyDead", &gold);
    EXPECT_EQ(seen, 17);

    auto keys = KeyboardListener::create();
    int backs = 0;
    keys->onKeyReleased = [&](KeyCode k, Event&) { backs += k == KeyCode::Back; };
    d.addListener(keys, node.get());
    d.dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(backs, 1);
}

namespace {
// Removes (and adds) listeners from its destructor, as a node's clean-up does.
struct ListenerJuggler : RefCounted {
    EventDispatcher& d;
    // Not owned: the listener must still be alive when the destructor runs. The test keeps victim
    // in a local for that reason.
    EventListener* remove;
    Rc<EventListener> add;
    ListenerJuggler(EventDispatcher& disp, EventListener* r, Rc<EventListener> a) : d(disp), remove(r), add(std::move(a)) {}
    ~ListenerJuggler() override {
        d.removeListener(remove);
        if (add) d.addListenerWithFixedPriority(add, 9);
    }
};
} // namespace

TEST_F(Fixture, ListenersMayRemoveAndReAddThemselvesAndDieInsideTheirOwnDispatch) {
    // Removed and added again inside its own call-back: it joins later, so not twice now.
    auto self = TouchOneByOneListener::create();
    int selfCalls = 0;
    // Moves itself from priority 1 to 5, behind later. If the running dispatch picked up the new
    // registration, selfCalls would be 2 after a single tap.
    self->onBegan = [&](Touch&, Event&) {
        ++selfCalls;
        d.removeListener(self.get());
        d.addListenerWithFixedPriority(self, 5);
        return false;
    };
    d.addListenerWithFixedPriority(self, 1);
    auto later = touchLogger("later", false, false);
    d.addListenerWithFixedPriority(later, 2);
    tap();
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"later:began"}));
    tap();
    EXPECT_EQ(selfCalls, 2);
    d.removeListener(self.get());

    // A listener that removes itself while it holds the last reference to itself.
    log.clear();
    {
        auto lonely = TouchOneByOneListener::create();
        EventListener* raw = lonely.get();
        // Captures a plain pointer because an Rc to itself would be a cycle that never frees the
        // listener. The call-back still uses its captures after removeListener, so the dispatcher
        // has to keep the listener alive until the call returns.
        lonely->onBegan = [this, raw](Touch&, Event&) {
            d.removeListener(raw);
            log.push_back("lonely");
            return true;
        };
        d.addListenerWithFixedPriority(lonely, 1);
    }
    tap();
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"lonely", "later:began", "later:began"}));

    // Letting a listener go frees its captures; their destructor removes and adds listeners
    // while the first removal is still in progress.
    auto victim = touchLogger("victim", false, false);
    auto newcomer = touchLogger("newcomer", false, false);
    d.addListenerWithFixedPriority(victim, 3);
    {
        auto holder = TouchOneByOneListener::create();
        // The destructor runs once this local and the copy inside holder's call-back are both
        // gone; it then removes victim and registers newcomer at priority 9, behind later at 2.
        auto juggler = makeRc<ListenerJuggler>(d, victim.get(), newcomer);
        holder->onBegan = [juggler](Touch&, Event&) { return false; };
        d.addListenerWithFixedPriority(holder, 4);
        d.removeListener(holder.get());
    }
    log.clear();
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"later:began", "newcomer:began"}));
    EXPECT_FALSE(victim->isRegistered());
}

TEST_F(Fixture, ATouchCancelledInsideItsOwnDispatchReachesNobodyElse) {
    // A change of scene from a touch call-back cancels every touch in progress.
    auto first = TouchOneByOneListener::create();
    first->onBegan = [&](Touch& t, Event&) {
        log.push_back("first:began@" + std::to_string(int(t.location.x)));
        d.cancelAllTouches();
        return true;
    };
    first->onCancelled = [&](Touch&, Event&) { log.push_back("first:cancelled"); };
    d.addListenerWithFixedPriority(first, 1);
    d.addListenerWithFixedPriority(touchLogger("second", true, false), 2);
    // Both touches arrive in one call, so the cancel made during touch 1 also has to take out
    // touch 2, which is still waiting. The x coordinate in the log tells them apart.
    d.dispatchTouches(TouchPhase::Began, {{1, {10, 10}}, {2, {20, 20}}});
    d.dispatchTouches(TouchPhase::Ended, {{1, {10, 10}}, {2, {20, 20}}});
    // The second touch was cancelled before its turn: only the cancel of the first is heard.
    EXPECT_EQ(log, (std::vector<std::string>{"first:began@10", "first:cancelled"}));
    EXPECT_TRUE(d.activeTouches().empty());
}

TEST_F(Fixture, InputHoldsAreCountedPerOwnerAndOnlyTheOwnerLetsGo) {
    int a = 0, b = 0;
    d.holdInput(&a);
    // A second hold by the same owner adds nothing: one release of a and one of b are enough to
    // switch input back on.
    d.holdInput(&a);
    d.holdInput(&b);
    EXPECT_FALSE(d.isEnabled());
    d.releaseInput(&a);
    EXPECT_FALSE(d.isEnabled());
    d.releaseInput(&b);
    EXPECT_TRUE(d.isEnabled());
    d.releaseInput(&b);  // releasing what is not held changes nothing
    d.setEnabled(false);
    EXPECT_FALSE(d.isEnabled());
    d.setEnabled(true);
    EXPECT_TRUE(d.isEnabled());
}
