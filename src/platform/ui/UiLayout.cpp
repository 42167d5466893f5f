/*
 * Places a layout's elements by stored rules and runs its timeline. Rules are collected with
 * addRules; fitTo then sets the root size and applyRules works outwards from it, going on into
 * embedded layouts.
 */
#include "platform/ui/UiLayout.h"

#include "platform/ui/Timeline.h"

namespace bw {

namespace {

// The name is compared before the embedded-layout check, so an embedded layout can itself be found
// by name while its contents stay hidden.
Node* findOwn(Node* node, const std::string& name, bool isRoot) {
    if (node->name() == name) return node;
    if (!isRoot && dynamic_cast<UiLayout*>(node)) return nullptr;
    for (const auto& c : node->children())
        if (Node* f = findOwn(c.get(), name, false)) return f;
    return nullptr;
}

} // namespace

Rc<UiLayout> UiLayout::create() { return makeRc<UiLayout>(); }

UiLayout::UiLayout() = default;

void UiLayout::addRules(Node* element, const RelativeRules& rules) {
    if (element && !rules.empty()) m_rules.push_back({element, rules});
}

bool UiLayout::isInTree(Node* n) const {
    for (Node* p = n; p; p = p->parent())
        if (p == this) return true;
    return false;
}

void UiLayout::fitTo(Size size) {
    setContentSize(size);
    applyRules();
}

void UiLayout::applyRules() {
    // Order matters: a rule reads its parent's size, so the parent's own rule must already have
    // run.
    for (auto& e : m_rules) {
        Node* n = e.element.get();
        // Elements a screen has taken out of the tree keep the place they had.
        if (n == this || !n->parent() || !isInTree(n)) continue;
        e.rules.apply(*n, n->parent()->contentSize());
        // An embedded layout that changed size places its own elements again.
        if (auto* inner = dynamic_cast<UiLayout*>(n)) inner->applyRules();
    }
}

Rc<Timeline> UiLayout::createTimeline() {
    if (!m_timeline) return nullptr;
    return Timeline::create(m_timeline, this, m_fileName);
}

Timeline* UiLayout::runTimeline() {
    // Made before the old one is stopped, so without a definition a running timeline is left
    // alone.
    Rc<Timeline> t = createTimeline();
    if (!t) return nullptr;
    if (Timeline* old = timeline()) stopAction(old);
    // The tag is what a later timeline() call looks for, so it is set before the run starts.
    t->setTag(tag());
    return static_cast<Timeline*>(runAction(t));
}

Timeline* UiLayout::timeline() { return Timeline::of(this); }

Node* UiLayout::findElement(const std::string& name) { return findOwn(this, name, true); }

} // namespace bw
