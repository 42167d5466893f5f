// ScreenLayouts: writes a ui table ("xml/ui.xml") into a scratch data folder that maps the layout
// keys of the opening screens to their files in assets/ui/, for tests that run those screens
// before the game's own table is in place. Other keys map to "".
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
    VariantList table;
    for (int id = 0; id < GAMEResKeys::count(GAMEResKeys::Table::Ui); ++id) {
        const std::string key = GAMEResKeys::key(GAMEResKeys::Table::Ui, id);
        std::string file;
        if (auto e = extra.find(key); e != extra.end()) file = e->second;
        else if (auto s = screenLayoutFiles().find(key); s != screenLayoutFiles().end()) file = s->second;
        table.push_back(Variant(file));
    }
    std::error_code ignored;
    std::filesystem::create_directories(dataDir + "/xml", ignored);
    Files files;
    return Plist::writeFile(files, dataDir + "/xml/ui.xml", Variant(table));
}

} // namespace bw::test
