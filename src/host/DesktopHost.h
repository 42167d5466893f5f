// DesktopHost: the host services a desktop player has. Analytics events go to a local log file in
// the state folder (two files of at most kMaxAnalyticsBytes: the log and the one before it),
// leaderboards are kept locally (best score per board) and shown by a presenter the game
// installs, and "exit" quits cleanly. Adverts, videos and the Facebook helper
// do not exist here, so their methods are not found.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/HostMethodTable.h"

namespace bw {

class KeyValueStore;

class DesktopHost : public HostMethodTable {
public:
    static constexpr const char* kAnalyticsFile = "analytics.log";
    static constexpr size_t kMaxAnalyticsBytes = 256 * 1024;
    static constexpr const char* kLeaderboardFile = "leaderboards.sqlite";

    DesktopHost();
    ~DesktopHost() override;

    struct BoardEntry {
        std::string id;
        int best = 0;
        std::string title;  // what the player reads; empty: the id
        bool own = true;    // the player's own score (every score this host keeps is)
        int group = 1;      // boards of a lower group are listed first (totals before levels)
    };
    // Every board's best score in the order boards were first submitted to.
    std::vector<BoardEntry> leaderboards();
    int bestScore(const std::string& boardId);

    // Shows the boards (an empty id: all of them); set by the game once it can draw an overlay.
    using Presenter = std::function<void(const std::string& boardId)>;
    void setLeaderboardPresenter(Presenter presenter) { m_presenter = std::move(presenter); }

private:
    void logEvent(const std::string& kind, const std::string& name);
    void submit(const std::string& boardId, int score);
    KeyValueStore* store();

    std::unique_ptr<KeyValueStore> m_store;
    Presenter m_presenter;
};

} // namespace bw
