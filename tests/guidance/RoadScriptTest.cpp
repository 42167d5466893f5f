// The road scripts (tools/road) measure frames along a newcomer's road in the window; they only measure
// what they reach. Played headless on a fresh save, each must run to its end (every waitfor met) and
// pass the screens, popups and lessons its comment names, in order, so a change of a lesson or a
// screen that strands a script shows here rather than as a screen missing from its figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

namespace {

struct Road {
    const char* script;
    const char* options;
    std::vector<std::string> passes;  // trace lines, in this order
    bool lessonsFinish;               // no lesson is set aside by the battle's end
};

} // namespace

TEST(RoadScripts, EachRunsToItsEndThroughWhatItMeasures) {
    const std::vector<Road> roads = {
        {"road.txt",
         "",
         {"scene: GAMELayerChooseTurret", "help: 1 finished", "scene: GAMELayerChooseItem", "help: 2 finished",
          "scene: GAMELayerLoading", "scene: GAMELayerPlay", "help: 3 step 2", "help: 3 step 6", "help: 3 finished",
          "layer: GAMELayerPlaySetting", "scene: GAMELayerMainMenu", "layer: GAMELayerCommonPopup",
          "scene: GAMELayerLoading", "scene: GAMELayerPlay"},
         true},
        {"result.txt",
         "--battle 16:casual",
         {"scene: GAMELayerPlay", "help: 6 step 1", "layer: GAMELayerPlayDefeat", "scene: GAMELayerPlayResult",
          "scene: GAMELayerSelect"},
         false},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.script);
        bw::test::ScratchDir dir;
        const bw::test::ToolResult r = bw::test::runGame(std::string("--headless --trace-help --trace-scenes ") + road.options +
                                                         " --script " BULWARK_TEST_FIXTURES_DIR "/../../tools/road/" +
                                                         road.script + " --save-dir " + dir.file("saves"));
        ASSERT_EQ(r.code, 0) << r.out;
        size_t at = 0;
        for (const std::string& line : road.passes) {
            const size_t found = r.out.find("\n" + line + "\n", at);
            ASSERT_NE(found, std::string::npos) << "no '" << line << "' after the lines before it\n" << r.out;
            at = found + 1;
        }
        if (road.lessonsFinish) {
            EXPECT_EQ(r.out.find("set aside"), std::string::npos) << r.out;
        }
    }
}
