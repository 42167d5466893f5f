// LayoutValidator: checks the screen and effect layouts as the game reads them: every key of the
// UI and effect tables (xml/ui.xml, xml/effect.xml) names a layout file that parses without a
// warning; every element the screens and the battle look up by name is there with the kind the
// code casts it to (nested ones below their container); the timelines hold the animations and
// frame events the code plays; every sprite frame is in a sheet the layout lists and every file
// it names (pictures, particles, fonts, embedded layouts) exists. Parses only; draws nothing.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ValidationReport.h"

namespace bw {
class Files;
struct LayoutDocument;
struct LayoutElementDef;
}

namespace bw::tool {

class LayoutValidator {
public:
    LayoutValidator(const Files& files, ValidationReport& report) : m_files(files), m_report(report) {}

    // Both tables, every layout they name, and what the code needs of each.
    void checkAll();

private:
    std::shared_ptr<const LayoutDocument> load(const std::string& file, const std::string& where);
    // Sheets, frames, files and embedded layouts of one file (each file checked once).
    void checkContents(const std::string& file, const LayoutDocument& doc);
    void checkElement(const std::string& file, const LayoutElementDef& def, const std::set<std::string>& frames);
    void checkRequirements(const std::string& key, const std::string& file, const LayoutDocument& doc);
    const std::set<std::string>* sheetFrames(const std::string& sheet);

    const Files& m_files;
    ValidationReport& m_report;
    std::map<std::string, std::shared_ptr<const LayoutDocument>> m_docs;
    std::map<std::string, std::unique_ptr<std::set<std::string>>> m_sheets;  // null: sheet unreadable
    std::set<std::string> m_checked;
};

} // namespace bw::tool
