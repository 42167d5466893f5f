/*
 * Drives a parent node through a random mix of adds, removals and sorts, with a plain vector
 * beside it as the model of the child order. After every step the parent's list must equal the
 * model. A sort is the one step that copies the order from the parent into the model, so the
 * sorted order itself is not checked, only that later steps keep to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/Node.h"

using namespace bw;

namespace {

// Orders its children by tag, highest first, renumbering them afterwards or not.
class ReorderingNode : public Node {
public:
    // False leaves out renumberChildren(), so later removals must find children that were moved
    // without it.
    bool renumber = true;
    void sortAllChildren() override {
        std::sort(m_children.begin(), m_children.end(), [](const Rc<Node>& a, const Rc<Node>& b) { return a->tag() > b->tag(); });
        if (renumber) renumberChildren();
    }
};

std::vector<Node*> listed(const Node& parent) {
    std::vector<Node*> out;
    for (const auto& c : parent.children()) out.push_back(c.get());
    return out;
}

} // namespace

// Children removed in any order, among additions and reorderings, leave the others in order.
TEST(NodeChildren, RemovalsAmongAddsAndReorderingsTakeOutExactlyTheChild) {
    struct Case {
        const char* name;
        int children;
        bool renumber;
    };
    const Case cases[] = {{"few", 10, true}, {"crowded", 400, true}, {"reordered without renumbering", 400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = makeRc<ReorderingNode>();
        parent->renumber = c.renumber;
        std::mt19937 random(7);
        std::vector<Node*> expected;
        auto add = [&] {
            auto child = Node::create();
            parent->addChild(child, 0, static_cast<int>(random() % 1000));
            expected.push_back(child.get());
        };
        for (int i = 0; i < c.children; ++i) add();
        // Of 100 rolls, 60 remove, 39 add and 1 sorts, so the list shrinks by about 0.21 a step:
        // 400 children come down to roughly 64 over 1600 steps.
        for (int step = 0; step < 4 * c.children && !expected.empty(); ++step) {
            // Reordered rarely, so removals pile up between reorderings as in a battle.
            const unsigned roll = random() % 100;
            if (roll < 60) {
                const size_t at = random() % expected.size();
                // This reference keeps the child alive after the parent lets it go, since its
                // parent() is read below.
                Rc<Node> child(expected[at]);
                parent->removeChild(child.get());
                expected.erase(expected.begin() + static_cast<long>(at));
                EXPECT_EQ(child->parent(), nullptr);
            } else if (roll < 99) {
                add();
            } else {
                parent->sortedChildren();
                // std::sort may leave equal tags in either order, so the model cannot predict the
                // result and takes it over.
                expected = listed(*parent);
            }
            ASSERT_EQ(listed(*parent), expected) << "step " << step;
        }
        while (!expected.empty()) {
            parent->removeChild(expected.back());
            expected.pop_back();
        }
        EXPECT_EQ(parent->childCount(), 0u);
    }
}
