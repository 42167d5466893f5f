// HelpValidator: checks the tutorial's files as the game reads them (through GAMEHelpFile): the
// trigger list and every help file it names; that every event a trigger or step waits for is one
// the game posts; that every element, text, picture and layout a step names exists; that every
// step can end (something the player or the battle can do while it shows posts its end event);
// and that no step starts on an event the player could already cause while the step before it
// shows (it would be missed, and the help would wait for it forever). Where the steps' boxes and
// hands land is HelpLayoutChecker's part.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "ValidationReport.h"

namespace bw {
class Files;
}

namespace bw::tool {

class HelpLayoutChecker;

class HelpValidator {
public:
    // enemyIds: the enemy catalogue's ids ("enemyShow<id>" events).
    HelpValidator(const Files& files, const std::map<int, std::string>& enemyIds, ValidationReport& report);
    ~HelpValidator();

    void checkAll();

    // The custom events the game posts (listed in docs/events.md).
    bool isPostedEvent(const std::string& name) const;

private:
    void checkHelp(int id, const std::string& trigger);
    void checkEvent(const std::string& where, const std::string& key, const std::string& name);
    void checkElement(const std::string& where, const std::string& name, bool circle);
    void collectElementNames();

    const Files& m_files;
    const std::map<int, std::string>& m_enemyIds;
    ValidationReport& m_report;
    std::set<std::string> m_elements;
    std::set<std::string> m_frames;  // sprite frames of the layouts' sheets
    std::unique_ptr<HelpLayoutChecker> m_layouts;  // made when the first help file reads
};

} // namespace bw::tool
