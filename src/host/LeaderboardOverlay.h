// LeaderboardOverlay: the desktop host's leaderboards, drawn over the running scene: a dim cover
// and a panel listing each board's best score (or one board's) by its title, best first, the
// player's own entries in gold with a mark. A click anywhere or the back key closes it; while it
// is shown no touch or key reaches the screen below.
#pragma once

#include <string>
#include <vector>

#include "host/DesktopHost.h"
#include "platform/EventListener.h"
#include "platform/Node.h"

namespace bw {

class LeaderboardOverlay : public Node {
public:
    static constexpr const char* kFontFile = "fonts/my_ttf.ttf";

    // Adds the overlay to the running scene above everything; null when no scene runs.
    // `ownMark` follows the title of the player's own entries ("You").
    static Rc<LeaderboardOverlay> show(const std::vector<DesktopHost::BoardEntry>& boards, const std::string& only,
                                       const std::string& ownMark = "");
    LeaderboardOverlay(const std::vector<DesktopHost::BoardEntry>& boards, const std::string& only,
                       const std::string& ownMark);
    // The rows shown: the boards asked for by group, best first within one (equal scores keep the
    // host's order), at most kMaxRows.
    static std::vector<DesktopHost::BoardEntry> rowsFor(const std::vector<DesktopHost::BoardEntry>& boards,
                                                        const std::string& only);
    static constexpr size_t kMaxRows = 18 + 1;

    void close();
    void entered() override;
    void exited() override;

private:
    void build(const std::vector<DesktopHost::BoardEntry>& boards, const std::string& only, const std::string& ownMark);
    static Rc<Node> framedPanel(Size size);
    Rc<EventListener> m_touches, m_keys;
};

} // namespace bw
