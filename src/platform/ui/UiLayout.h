// UiLayout: the root node of a loaded layout file (and the node of a layout embedded in
// another). It keeps the relative rules of the file's elements, to apply them again when it is
// resized (fitTo), and the file's timeline definition, to make and run Timeline actions bound to
// its own elements. It is a panel, so a root may clip, have a background or take touches.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/RelativeRules.h"
#include "platform/ui/TimelineDef.h"
#include "platform/ui/UiPanel.h"

namespace bw {

class Timeline;

class UiLayout : public UiPanel {
public:
    static Rc<UiLayout> create();
    UiLayout();

    const std::string& fileName() const { return m_fileName; }
    void setFileName(std::string name) { m_fileName = std::move(name); }

    // Resizes the root and applies every element's relative rules again, parents first.
    void fitTo(Size size);
    void applyRules();
    // Remembers a rule set for an element of this layout (the loader does this).
    void addRules(Node* element, const RelativeRules& rules);
    size_t ruleCount() const { return m_rules.size(); }

    bool hasTimeline() const { return bool(m_timeline); }
    const std::shared_ptr<const TimelineDef>& timelineDef() const { return m_timeline; }
    void setTimelineDef(std::shared_ptr<const TimelineDef> def) { m_timeline = std::move(def); }
    // A new timeline bound to this layout's elements, not yet running; null without a timeline.
    Rc<Timeline> createTimeline();
    // Creates a timeline, tags it with this node's tag and runs it on this node; null without one.
    // Any timeline already running under that tag is stopped first.
    Timeline* runTimeline();
    // The timeline running on this node under its tag, if any.
    Timeline* timeline();

    // The first element of this layout's own tree with that name (pre-order; the root counts,
    // layouts embedded below are not searched). Null when there is none.
    Node* findElement(const std::string& name);

private:
    struct RuleEntry {
        Rc<Node> element;
        RelativeRules rules;
    };
    bool isInTree(Node* n) const;

    std::string m_fileName;
    std::vector<RuleEntry> m_rules;  // in build order: parents before children
    std::shared_ptr<const TimelineDef> m_timeline;
};

} // namespace bw
