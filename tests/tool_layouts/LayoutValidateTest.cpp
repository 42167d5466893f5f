// bulwark-tool validate --only layouts, run as the program itself: broken layouts put in place of
// real ones (through a data folder searched first) are reported element by element, and the
// committed layouts pass.
#include <gtest/gtest.h>

#include "support/ToolRun.h"

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "support/ScratchDir.h"

namespace {

using Result = bw::test::ToolResult;
using bw::test::runTool;

// A file that cannot be opened reads as an empty string, so a missing table is not noticed here.
// It shows up later, when replaceEntry finds no entry in it and returns an empty table.
std::string sourceAsset(const std::string& name) {
    return bw::test::ScratchDir::read(std::string(BULWARK_SOURCE_ASSETS_DIR) + "/" + name);
}

// A copy of a table with one entry's file replaced.
std::string replaceEntry(std::string table, const std::string& from, const std::string& to) {
    // The search includes the tags, so a path that is merely part of a longer one does not match.
    // Only the first matching entry is replaced, and an empty result tells the caller that there
    // was none.
    size_t at = table.find("<string>" + from + "</string>");
    if (at == std::string::npos) return {};
    // 8 is the length of "<string>": the replacement starts at the path itself and leaves both
    // tags in place.
    return table.replace(at + 8, from.size(), to);
}

// The newline that ends the report adds no empty last line, but a blank line inside the text is
// kept and would count as an unexpected report line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Six hand-made screens live beside the generated layouts; a checkout may not have them yet.
bool isMissingHandMadeScreen(const std::string& line) {
    // The match depends on the tool's exact wording, "layout file ... not found". Any other
    // complaint about one of these six files still counts as a problem.
    for (const char* f : {"ui/main_menu.json", "ui/main_menu_setting.json", "ui/ui_common.json", "ui/rate.json",
                          "ui/fb_connect.json", "ui/common_top_bar.json"})
        if (line.find(std::string("layout file ") + f + " not found") != std::string::npos) return true;
    return false;
}

// One table entry to spoil and the report it must cause. The fixture is a bare file name; the test
// places it in the same folder as realFile.
struct BrokenCase {
    const char* table;     // xml/ui.xml or xml/effect.xml
    const char* realFile;  // the entry replaced
    const char* fixture;   // from tests/fixtures/layouts
    std::vector<std::string> expected;  // each must appear in the report
};

} // namespace

TEST(LayoutValidate, ReportsMissingAndMiskindedElementsOfABrokenLayout) {
    const BrokenCase cases[] = {
        {"xml/ui.xml", "ui/play.json", "play_broken.json",
         {"play_csb (ui/play_broken.json): element btn_play is a Text, not a Button",
          "play_csb (ui/play_broken.json): no element btn_setting",
          "play_csb (ui/play_broken.json): no element turret5/build_cost",
          "play_csb (ui/play_broken.json): no element top_bar_time/jindu_time",
          "play_csb (ui/play_broken.json): no element item_panel/item1",
          "ui/play_broken.json: \"decor\": picture frame images/no_such_frame.png is in none of the layout's sheets"}},
        {"xml/effect.xml", "effects/super_turret.json", "super_turret_broken.json",
         {"super_turret_csb (effects/super_turret_broken.json): no element enery_bar",
          "super_turret_csb (effects/super_turret_broken.json): the layout has no animation \"quitShoot\"",
          "effects/super_turret_broken.json: timeline track \"cannon\": 1 of its 2 pictures are in none of the "
          "layout's sheets (first: images/super_turret_cannon_9.png)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        bw::test::ScratchDir data;
        // The fixture takes over the folder of the file it replaces: in "ui/play.json" the slash
        // is at 2, so the first 3 characters, "ui/", are kept and the entry becomes
        // "ui/play_broken.json".
        std::string table = replaceEntry(sourceAsset(c.table), c.realFile,
                                         std::string(c.realFile).substr(0, std::string(c.realFile).find('/') + 1) +
                                             c.fixture);
        ASSERT_FALSE(table.empty()) << c.table << " has no entry " << c.realFile;
        data.write(c.table, table);
        std::string folder = std::string(c.realFile).substr(0, std::string(c.realFile).find('/') + 1);
        // The fixture has to lie under the very name the changed table now gives, or the tool
        // would report a missing file instead of the broken elements.
        data.write(folder + c.fixture,
                   bw::test::ScratchDir::read(std::string(BULWARK_TEST_FIXTURES_DIR) + "/layouts/" + c.fixture));
        Result r = runTool("validate --only layouts --data-dir " + data.path());
        EXPECT_EQ(r.code, 1) << r.out;
        auto got = lines(r.out);
        for (const auto& want : c.expected) {
            bool found = false;
            // Whole lines are compared, in any order, so a change to the tool's wording fails here
            // even if it finds the same fault.
            for (const auto& l : got) found = found || l == want;
            EXPECT_TRUE(found) << "missing report line: " << want << "\n--- report:\n" << r.out;
        }
        // The broken file is the only one reported (apart from screens a checkout may lack).
        for (const auto& l : got) {
            // rfind from position 0 tests only the start of the line, which lets the tool's own
            // "validate:" lines through.
            if (l.rfind("validate:", 0) == 0 || isMissingHandMadeScreen(l)) continue;
            EXPECT_NE(l.find(c.fixture), std::string::npos) << "unexpected report line: " << l;
        }
    }
}

TEST(LayoutValidate, CommittedLayoutsHaveEverythingTheCodeLooksUp) {
    Result r = runTool("validate --only layouts");
    // Code 1 is accepted at this point because a checkout without the hand-made screens may have
    // lines to report; the loop below decides which of them count.
    ASSERT_NE(r.code, 2) << r.out;
    int problems = 0;
    for (const auto& l : lines(r.out)) {
        if (l.rfind("validate:", 0) == 0 || isMissingHandMadeScreen(l)) continue;
        ADD_FAILURE() << l;
        ++problems;
    }
    EXPECT_EQ(problems, 0);
}

TEST(LayoutValidate, TableOfTheWrongLengthIsReported) {
    bw::test::ScratchDir data;
    // A well-formed table with a single entry, so that its length is what is wrong with it.
    data.write("xml/effect.xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>"
                                 "<string>effects/blue_explode.json</string></array></plist>");
    Result r = runTool("validate --only layouts --data-dir " + data.path());
    EXPECT_EQ(r.code, 1);
    // 33 is the number of effect keys the tool expects, so adding or removing a key means changing
    // this text too.
    EXPECT_NE(r.out.find("xml/effect.xml: holds 1 entries for 33 keys"), std::string::npos) << r.out;
}
