// ScreenLayouts: writes a ui table ("xml/ui.xml") into a scratch data folder searched first: the
// game's shipped table, with the rows a test wants changed. The opening screens' own rows are also
// known here, so a test can tell when the shipped table stops naming them.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "data/GAMEResKeys.h"
#include "platform/Files.h"
#include "platform/Plist.h"
#include "platform/Variant.h"

namespace bw::test {

inline const std::map<std::string, std::string>& screenLayoutFiles() {
    static const std::map<std::string, std::string> files = {
        {"main_menu_csb", "ui/main_menu.json"},         {"main_menu_setting_csb", "ui/main_menu_setting.json"},
        {"ui_common_csb", "ui/ui_common.json"},         {"rate_csb", "ui/rate.json"},
        {"fb_connect_csb", "ui/fb_connect.json"},       {"common_top_bar_csb", "ui/common_top_bar.json"},
    };
    return files;
}

// Writes <dataDir>/xml/ui.xml, with `extra` rows (key to file) over the screens' own; false when
// it cannot be written.
inline bool writeScreenUiTable(const std::string& dataDir, const std::map<std::string, std::string>& extra = {}) {
    Files files;
    const auto shipped = Plist::readFile(files, std::string(BULWARK_SOURCE_ASSETS_DIR) + "/xml/ui.xml");
    const VariantList& rows = shipped ? shipped->asList() : VariantList();
    VariantList table;
    for (int id = 0; id < GAMEResKeys::count(GAMEResKeys::Table::Ui); ++id) {
        const std::string key = GAMEResKeys::key(GAMEResKeys::Table::Ui, id);
        std::string file = static_cast<size_t>(id) < rows.size() ? rows[static_cast<size_t>(id)].asString() : "";
        if (auto e = extra.find(key); e != extra.end()) file = e->second;
        table.push_back(Variant(file));
    }
    std::error_code ignored;
    std::filesystem::create_directories(dataDir + "/xml", ignored);
    return Plist::writeFile(files, dataDir + "/xml/ui.xml", Variant(table));
}

} // namespace bw::test
