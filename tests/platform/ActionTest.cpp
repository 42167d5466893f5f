/*
 * Drives node actions by hand: each test attaches an ActionRunner to a node, starts actions on it
 * and calls update() with chosen time steps, so results do not depend on a real clock. A node
 * needs its runner set and entered() called before its actions advance. The checks then read the
 * node's position, scale, rotation or frame, and the number of actions still held. Later tests
 * cover lifetime: actions that remove their own node, and captured objects whose destructors call
 * back into the runner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Actions.h"
#include "platform/Node.h"

using namespace bw;

namespace {

// The node is declared after the runner, so its reference is released first, while the runner it
// points to still exists.
struct Runner {
    ActionRunner runner;
    Rc<Node> node = Node::create();
    Runner() {
        node->setActionRunner(&runner);
        node->entered();  // running, so its actions are not paused
    }
    void steps(int n, float dt) { for (int i = 0; i < n; ++i) runner.update(dt); }
};

// A node that records the animation frames shown on it.
class FrameNode : public Node {
public:
    // Bare pointers, used only to compare identity; current holds the reference.
    std::vector<RefCounted*> shown;
    Rc<RefCounted> current;
    void applyAnimationFrame(const Rc<RefCounted>& f) override { current = f; shown.push_back(f.get()); }
    Rc<RefCounted> currentAnimationFrame() const override { return current; }
};

class Frame : public RefCounted {};

} // namespace

TEST(Actions, SequenceCarriesTimeAcrossItsPartsAndCallsBackOnTime) {
    Runner r;
    std::vector<float> callTimes;
    float clock = 0;
    r.node->runAction(Chain::create({GlideBy::create(0.5f, {100, 0}), Invoke::create([&] { callTimes.push_back(clock); }),
                                        GlideBy::create(0.5f, {0, 50})}));
    // The clock moves before the update, so a call-back reads the time at the end of its step.
    // Thirty steps of 1/60 s make 0.5 s, just the first glide and the call-back.
    for (int i = 0; i < 30; ++i) { clock += 1 / 60.f; r.runner.update(1 / 60.f); }
    EXPECT_NEAR(r.node->position().x, 100, 1e-3);
    EXPECT_NEAR(r.node->position().y, 0, 1e-3);
    ASSERT_EQ(callTimes.size(), 1u);
    EXPECT_NEAR(callTimes[0], 0.5f, 1e-4);
    r.steps(30, 1 / 60.f);
    EXPECT_NEAR(r.node->position().y, 50, 1e-3);
    EXPECT_EQ(r.node->runningActionCount(), 0u);
    EXPECT_EQ(callTimes.size(), 1u);
}

TEST(Actions, EasingCurvesEndExactlyOnTarget) {
    Runner r;
    // Both actions run side by side on one node. They last 0.6 s, or 36 steps, so the 40 steps
    // below leave room for rounding.
    r.node->runAction(ElasticOut::create(GrowTo::create(0.6f, 2.0f), 0.3f));
    r.node->runAction(QuadOut::create(GlideTo::create(0.6f, {30, 40})));
    bool overshot = false;
    for (int i = 0; i < 40; ++i) {
        r.runner.update(1 / 60.f);
        overshot |= r.node->scale() > 2.0f;
    }
    EXPECT_TRUE(overshot);  // elastic swings past its target before settling
    EXPECT_FLOAT_EQ(r.node->scale(), 2.0f);
    EXPECT_EQ(r.node->position(), Vec2(30, 40));
}

TEST(Actions, FrameAnimationShowsEachFrameAndRestoresTheFirst) {
    ActionRunner runner;
    auto node = makeRc<FrameNode>();
    node->setActionRunner(&runner);
    node->entered();
    auto original = makeRc<Frame>();
    // Set directly, not through applyAnimationFrame(), so the original is not recorded in shown
    // until the animation restores it.
    node->current = original;
    FrameList anim;
    for (int i = 0; i < 4; ++i) anim.frames.push_back(makeRc<Frame>());
    anim.delayPerFrame = 0.1f;
    anim.restoreOriginalFrame = true;
    auto frames = anim.frames;
    node->runAction(FramePlayer::create(anim));
    // Half a second, past the 0.4 s that four frames of 0.1 s take. The fifth entry expected in
    // shown is the restored original.
    for (int i = 0; i < 30; ++i) runner.update(1 / 60.f);
    ASSERT_EQ(node->shown.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(node->shown[i], frames[i].get());
    EXPECT_EQ(node->current.get(), original.get());
}

TEST(Actions, StopByTagAndRepeats) {
    Runner r;
    auto spin = LoopForever::create(TurnBy::create(1.0f, 360));
    spin->setTag(7);
    r.node->runAction(spin);
    auto twice = RepeatCount::create(GlideBy::create(0.25f, {10, 0}), 2);
    r.node->runAction(twice);
    // The two glides need only 0.5 s of this second, so x must stop at 10 + 10 = 20 while the
    // endless turn keeps going.
    r.steps(60, 1 / 60.f);
    EXPECT_NEAR(r.node->position().x, 20, 1e-3);
    EXPECT_EQ(r.node->actionByTag(7), spin.get());
    r.node->stopActionByTag(7);
    EXPECT_EQ(r.node->actionByTag(7), nullptr);
    float angle = r.node->rotation();
    r.steps(10, 1 / 60.f);
    EXPECT_FLOAT_EQ(r.node->rotation(), angle);
}

TEST(Actions, RemoveSelfInsideASequenceDetachesTheNode) {
    ActionRunner runner;
    auto parent = Node::create();
    parent->entered();
    auto child = Node::create();
    child->setActionRunner(&runner);
    parent->addChild(child);
    bool after = false;
    // Detach takes the child out of its parent while the child's own sequence is being stepped.
    // The local reference keeps the child alive through that.
    child->runAction(Chain::create({Wait::create(0.1f), Detach::create(), Invoke::create([&] { after = true; })}));
    for (int i = 0; i < 20; ++i) runner.update(1 / 60.f);
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_FALSE(after);  // clean-up stopped the rest of the sequence
    EXPECT_EQ(runner.totalCount(), 0u);
}

TEST(Actions, RepeatedSequenceCarriesTimePastItsEndIntoTheNextRound) {
    Runner r;
    Node* n = r.node.get();
    // The call-back puts the node back at 0 at the start of each round. Without it the relative
    // glides would add up, and x would not show the place within the round.
    auto cycle = Chain::create({Invoke::create([n] { n->setPosition(0, 0); }), GlideBy::create(0.2f, {10, 0})});
    r.node->runAction(LoopForever::create(cycle));
    // A round lasts 0.2 s, so 0.1 s is left over and the glide is half done: 10 * 0.1 / 0.2 = 5.
    r.steps(1, 0.3f);  // 0.1 s into the second round
    EXPECT_NEAR(r.node->position().x, 5, 1e-3);
    EXPECT_NEAR(cycle->elapsed(), 0.1f, 1e-5);
    // In all 0.75 s have passed, which is three rounds of 0.2 s and 0.15 s more, so x is 10 * 0.15
    // / 0.2 = 7.5.
    r.steps(1, 0.45f);  // more than two rounds at once wraps too: 0.15 s into the fourth round
    EXPECT_NEAR(r.node->position().x, 7.5f, 1e-3);
}

namespace {
// Stops every action of another node and starts one on a third when it dies, as a battle unit
// that takes its effects with it.
struct Bystander : RefCounted {
    // The runner and both nodes are not owned here, so they must outlive the last reference to
    // this object.
    ActionRunner& runner;
    Node* stopOnDeath;
    Node* startOnDeath;
    Bystander(ActionRunner& r, Node* stop, Node* start) : runner(r), stopOnDeath(stop), startOnDeath(start) {}
    ~Bystander() override {
        runner.stopAll(stopOnDeath);
        runner.run(startOnDeath, GlideBy::create(0.1f, {10, 0}));
    }
};
} // namespace

TEST(Actions, ActionsWhoseCapturesDieMayStopAndStartOthersFromTheirDestructors) {
    ActionRunner runner;
    auto a = Node::create(), b = Node::create(), c = Node::create();
    for (auto* n : {a.get(), b.get(), c.get()}) {
        n->setActionRunner(&runner);
        n->entered();
    }
    b->runAction(LoopForever::create(TurnBy::create(1.0f, 360)));
    b->runAction(GlideBy::create(5.0f, {100, 0}));
    {
        // The block drops the test's own reference, leaving the call-back's copy as the last one.
        auto bystander = makeRc<Bystander>(runner, b.get(), c.get());
        // Finishing frees the call-back, and with it the last reference to the bystander.
        a->runAction(Chain::create({Wait::create(0.05f), Invoke::create([bystander] {})}));
    }
    // The wait ends about halfway through these 0.1 s. The glide started on c by the destructor
    // therefore still has time to run, and its count is 1.
    for (int i = 0; i < 6; ++i) runner.update(1 / 60.f);
    EXPECT_EQ(runner.count(a.get()), 0u);
    EXPECT_EQ(runner.count(b.get()), 0u);
    EXPECT_EQ(runner.count(c.get()), 1u);
    for (int i = 0; i < 10; ++i) runner.update(1 / 60.f);
    EXPECT_NEAR(c->position().x, 10, 1e-3);

    // Stopping a node whose action holds the bystander: the stop re-enters the runner while it
    // walks that node's list.
    b->runAction(GlideBy::create(5.0f, {100, 0}));
    {
        auto bystander = makeRc<Bystander>(runner, b.get(), c.get());
        a->runAction(Chain::create({Wait::create(10.0f), Invoke::create([bystander] {})}));
        // Two more actions on the same node, so its list holds other entries besides the one whose
        // release re-enters the runner.
        a->runAction(Wait::create(10.0f));
        a->runAction(Wait::create(10.0f));
    }
    a->stopAllActions();
    EXPECT_EQ(runner.count(a.get()), 0u);
    EXPECT_EQ(runner.count(b.get()), 0u);
    // The earlier glide on c has finished, so this one is the new glide from the second
    // destructor.
    EXPECT_EQ(runner.count(c.get()), 1u);

    // A node whose only owner is its own action goes once the action ends.
    bool gone = false;
    struct Flag : Node {
        bool* gone;
        explicit Flag(bool* g) : gone(g) {}
        ~Flag() override { *gone = true; }
    };
    {
        // Leaving the block drops the test's reference, and from then on only the running action
        // keeps the node alive.
        auto lonely = makeRc<Flag>(&gone);
        lonely->setActionRunner(&runner);
        lonely->entered();
        lonely->runAction(Wait::create(0.02f));
    }
    for (int i = 0; i < 3; ++i) runner.update(1 / 60.f);
    EXPECT_TRUE(gone);
}

TEST(Actions, TurnToTakesTheShortWayAcrossZero) {
    struct Case {
        float from, to, halfway, end;
    };
    // halfway and end as headings in [0, 360)
    for (Case c : {Case{350, 10, 0, 10}, Case{10, 350, 0, 350}, Case{-10, 30, 10, 30}, Case{370, 330, 350, 330},
                   Case{90, 270, 0, 270}, Case{720, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        Runner r;
        r.node->setRotation(c.from);
        r.node->runAction(TurnTo::create(1.0f, c.to));
        // The first fmod can leave a negative angle, so a full turn is added and the remainder
        // taken again: -10 gives 350, and 370 gives 10.
        auto heading = [&] { return std::fmod(std::fmod(r.node->rotation(), 360.0f) + 360.0f, 360.0f); };
        r.steps(30, 1 / 60.f);
        // Halfway from 90 to 270 may be heading 0 or 180, so the table's halfway value is not used
        // here.
        if (c.from == 90) {
            // Half a turn either way is as short: it must still only turn by 180.
            EXPECT_NEAR(std::fabs(r.node->rotation() - 90), 90, 1e-3);
        } else {
            float h = heading();
            // Measures the distance around the circle, so a heading of 359.9999 counts as close to
            // 0.
            EXPECT_NEAR(std::min(std::fabs(h - c.halfway), 360 - std::fabs(h - c.halfway)), 0, 1e-3);
        }
        // One step more than the remaining half second, so rounding in the summed steps cannot
        // leave the turn unfinished.
        r.steps(31, 1 / 60.f);
        float h = heading();
        EXPECT_NEAR(std::min(std::fabs(h - c.end), 360 - std::fabs(h - c.end)), 0, 1e-3);
    }
}
