// Reading the trigger list and help files: what is refused, what is skipped, what is kept.
#include <gtest/gtest.h>

#include "guidance/GAMEHelpFile.h"
#include "platform/Log.h"

namespace {

// Silences the log while bad input is refused on purpose. TearDown sets Info outright rather than
// restoring the earlier level.
struct Quiet : ::testing::Test {
    void SetUp() override { bw::Log::setLevel(bw::LogLevel::Off); }
    void TearDown() override { bw::Log::setLevel(bw::LogLevel::Info); }
};

} // namespace

// Of seven entries two survive, ids 1 and 30. Ids 0 and 31 are out of range, "2" is a string, one
// 30 has an empty event, and 7 is no object. The skipped 30 does not block the valid 30 after it.
TEST_F(Quiet, TriggersWithoutAUsableNumberOrEventAreSkipped) {
    std::vector<GAMEHelpTrigger> t;
    ASSERT_TRUE(GAMEHelpFile::parseTriggers(R"([{"id": 1, "trigEventName": "a"}, {"id": 0, "trigEventName": "b"},
        {"id": 31, "trigEventName": "c"}, {"id": "2", "trigEventName": "d"}, {"id": 30, "trigEventName": ""},
        {"id": 30, "trigEventName": "e"}, 7])", t));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].id, 1);
    EXPECT_EQ(t[1].trigEventName, "e");
    EXPECT_FALSE(GAMEHelpFile::parseTriggers("{\"id\": 1}", t));
    EXPECT_FALSE(GAMEHelpFile::parseTriggers("[{", t));
    // The list still held two triggers before the refused calls, so a failed parse must also empty
    // it.
    EXPECT_TRUE(t.empty());
}

// Each case breaks one rule, from the whole document down to a single step. Only steps after the
// first need a start event, so the last case complains about step 1 and not step 0.
TEST_F(Quiet, HelpFilesThatCouldNeverFinishAreRefused) {
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"not json", "not valid JSON"},
        {"{}", "not an array of steps"},
        {"[]", "has no steps"},
        {"[3]", "step 0 is not an object"},
        {R"([{"stepNode": {}}])", "step 0 has no \"endEventName\""},
        {R"([{"endEventName": 5}])", "step 0 has no \"endEventName\""},
        {R"([{"endEventName": "a"}, {"endEventName": "b"}])", "step 1 has no \"startEventName\""},
    };
    for (const auto& c : cases) {
        std::vector<GAMEHelpStep> steps;
        std::string why;
        EXPECT_FALSE(GAMEHelpFile::parseHelp(c.text, steps, &why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
        // In the last case step 0 is good by itself, yet a refusal must not leave it behind.
        EXPECT_TRUE(steps.empty());
    }
}

TEST_F(Quiet, AStepKeepsWhatItShows) {
    std::vector<GAMEHelpStep> steps;
    ASSERT_TRUE(GAMEHelpFile::parseHelp(R"([{"startEventName": "ignored", "endEventName": "helpSysTouchEnd", "stepNode": {
        "hilightArea": ["a", 4, "b"], "hilightCircles": ["c"], "touchArea": {"equalsToHilight": false, "areas": ["d"]},
        "touchCircles": {"equalsToHilight": true},
        "role": {"fileName": "images/x.png", "positionType": "point", "position": "{10,20}", "deltaPos": "{1,-2}", "flipX": true, "scale": 0.5},
        "textBg": {"positionType": "node", "position": "builtTurret", "deltaPos": "bad", "rotation": 90, "text": "k"},
        "csbNode": {"fileName": "help_01_csb"}, "needPauseGame": true}}])",
                                        steps));
    ASSERT_EQ(steps.size(), 1u);
    const GAMEHelpStep& s = steps[0];
    EXPECT_TRUE(s.hasHilightArea);
    // The number 4 between the two names is dropped without refusing the step, and the order of
    // the strings is kept.
    EXPECT_EQ(s.hilightArea, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.hilightCircles, (std::vector<std::string>{"c"}));
    EXPECT_TRUE(s.touchArea.present);
    EXPECT_EQ(s.touchArea.areas, (std::vector<std::string>{"d"}));
    // The flag alone is enough here: touchCircles lists no areas of its own, unlike touchArea
    // above.
    EXPECT_TRUE(s.touchCircles.equalsToHilight);
    EXPECT_EQ(s.role.delta, bw::Vec2(1, -2));
    EXPECT_TRUE(s.role.flipX);
    EXPECT_FLOAT_EQ(s.role.scale, 0.5f);
    // With a "node" position type the position is a name, so it is kept as text and not read as
    // coordinates.
    EXPECT_EQ(s.textBg.position, "builtTurret");
    EXPECT_EQ(s.textBg.delta, bw::Vec2(0, 0)) << "a bad offset is no offset";
    EXPECT_TRUE(s.textBg.hasRotation);
    // The has flags tell a value the file gave from one it left out; textBg sets a rotation but no
    // scale.
    EXPECT_FALSE(s.textBg.hasScale);
    EXPECT_EQ(s.csbFileName, "help_01_csb");
    EXPECT_TRUE(s.needPauseGame);
}
