// HelpValidator: checks the tutorial's files as the game reads them (through GAMEHelpFile): the
// trigger list and every help file it names; that every event a trigger or step waits for is one
// the game posts; that every element, text, picture and layout a step names exists; that every
// step can end (something the player or the battle can do while it shows posts its end event);
// and that no step starts on an event the player could already cause while the step before it
// shows (it would be missed, and the help would wait for it forever).
#pragma once

#include <map>
#include <set>
#include <string>

#include "ValidationReport.h"

namespace bw {
class Files;
}

namespace bw::tool {

class HelpValidator {
public:
    // enemyIds: the enemy catalogue's ids ("enemyShow<id>" events).
    HelpValidator(const Files& files, const std::map<int, std::string>& enemyIds, ValidationReport& report)
        : m_files(files), m_enemyIds(enemyIds), m_report(report) {}

    void checkAll();

    // The custom events the game posts (listed in docs/events.md).
    bool isPostedEvent(const std::string& name) const;

private:
    void checkHelp(int id);
    void checkEvent(const std::string& where, const std::string& key, const std::string& name);
    void checkElement(const std::string& where, const std::string& name, bool circle);
    void collectElementNames();

    const Files& m_files;
    const std::map<int, std::string>& m_enemyIds;
    ValidationReport& m_report;
    std::set<std::string> m_elements;
    std::set<std::string> m_frames;  // sprite frames of the layouts' sheets
};

} // namespace bw::tool
