// bulwark-tool validate over the shipped help files, and over help files broken the ways a
// lesson writer might break them (numbers the shipped data does not use, so nothing falls back to it).
#include <gtest/gtest.h>

#include <string>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

// Runs the validator as a command and judges it by its exit code and the text it prints. The
// shipped files must give code 0 and an ok line for each family and for the whole run. The other
// tests write a small helpSystem.json and its step files into a scratch directory, point the tool
// there and expect code 1 with each problem named. They also match the printed total, so a false
// extra report fails a test even when the expected lines are all present. Changing a fault in the
// JSON therefore means changing both the expected text and the total.
TEST(HelpValidate, ShippedHelpsPassWithALinePerFamily) {
    bw::test::ToolResult r = bw::test::runTool("validate", true);
    EXPECT_EQ(r.code, 0) << r.out;
    // Each string stops at the opening bracket, so the figures after it may change as the shipped
    // data grows.
    for (const char* line : {"validate: levels: ok (", "validate: layouts: ok (", "validate: help: ok (", "validate: ok ("})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST(HelpValidate, BrokenHelpsAreEachNamed) {
    bw::test::ScratchDir dir;
    // Help 2 names an unknown event. Helps 1 and 13 share enterPlayScene1, and the later one is
    // blamed. Help 13 also gets no step file below, which gives the "missing" line.
    dir.write("help/helpSystem.json", R"([{"id": 1, "trigEventName": "enterPlayScene1"}, {"id": 2, "trigEventName": "noSuchEvent"},
        {"id": 13, "trigEventName": "enterPlayScene1"}, {"id": 14, "trigEventName": "enterPlayScene4"},
        {"id": 16, "trigEventName": "superEnterReady"}])");
    // Steps count from 0. Step 0's touch area equals its highlight, whose one element is unknown,
    // so a single bad name gives two reports: the element itself, and a wait for turretPlaced with
    // no touch let through. Step 1 does not pause, so the battle can post nextRound before step 2
    // is there to start on it.
    dir.write("help/help1.json", R"([
        {"endEventName": "turretPlaced", "stepNode": {"hilightArea": ["no_such_element"], "needPauseGame": true,
                                                      "touchArea": {"equalsToHilight": true}}},
        {"startEventName": "turretPlaced", "endEventName": "helpSysTouchEnd",
         "stepNode": {"textBg": {"positionType": "point", "position": "{1,2}", "text": "no_such_text"}, "csbNode": {"fileName": "no_csb"}}},
        {"startEventName": "nextRound", "endEventName": "turretSold", "stepNode": {"touchArea": {"equalsToHilight": false, "areas": []}}},
        {"startEventName": "turretLevelUp", "endEventName": "helpSysTouchEnd", "stepNode": {}},
        {"startEventName": "helpSysTouchEnd", "endEventName": "nextRound", "stepNode": {"needPauseGame": true}}])");
    // A sound step file, so that help 2 is reported for its event name alone.
    dir.write("help/help2.json", R"([{"endEventName": "helpSysTouchEnd"}])");
    dir.write("help/help14.json", R"([{"stepNode": {}}])");
    // A box over a step that lights up the whole map has nowhere to go; a hand below its button points at nothing.
    dir.write("help/help16.json", R"([
        {"endEventName": "helpSysTouchBegin", "stepNode": {"hilightArea": ["battle_map"], "needPauseGame": true,
         "textBg": {"positionType": "point", "position": "{560,400}", "text": "new_help_str_6"}}},
        {"startEventName": "helpSysTouchEnd", "endEventName": "helpSysTouchEnd", "stepNode": {"hilightArea": ["btn_play"],
         "touchArea": {"equalsToHilight": true}, "needPauseGame": true,
         "role": {"fileName": "images/help_hand.png", "positionType": "node", "position": "btn_play", "deltaPos": "{0,-200}"}}}])");
    // The scratch directory holds help files only, yet btn_play must still be found for the hand's
    // position to be judged.
    bw::test::ToolResult r = bw::test::runTool("validate --only help --data-dir " + dir.path(), true);
    EXPECT_EQ(r.code, 1) << r.out;
    // The hand's message is split in two because its coordinates are left unmatched. Box and hand
    // are judged per screen shape, so the total of 18 exceeds the problems listed here.
    const char* expected[] = {
        "help 2: trigEventName \"noSuchEvent\" is not an event the game posts",
        "help 13: starts on \"enterPlayScene1\", which an earlier help already takes",
        "help/help13.json: missing",
        "help/help14.json: step 0 has no \"endEventName\"",
        "help/help1.json step 0 hilightArea: element \"no_such_element\" is in no layout",
        "help/help1.json step 0: waits for \"turretPlaced\" but lets no touch through",
        "help/help1.json step 2: starts on \"nextRound\", which the running battle can post while step 1 shows",
        "help/help1.json step 3: starts on \"turretLevelUp\", a player's action that may come before the step or never",
        "help/help1.json step 4: pauses the game but waits for \"nextRound\", which only the running battle posts",
        "help/help1.json step 1 textBg: text \"no_such_text\" is not a key",
        "help/help1.json step 1 csbNode: layout \"no_csb\" is not a key",
        "help/help1.json step 2: waits for \"turretSold\" but lets no touch through",
        "help/help16.json step 0 textBg: the speech box finds no place clear of the step's highlighted and touch areas at 4:3",
        "help/help16.json step 0 textBg: the speech box finds no place clear of the step's highlighted and touch areas at 21:9",
        "help/help16.json step 1 role: the hand points at (",
        "outside every highlighted area at 16:9",
        "validate: help: 18 problem(s)",
    };
    for (const char* e : expected) EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n" << r.out;
}

// A round called early starts the next one even while a step holds the game still, so a step
// that lets the call button through can wait for "nextRound", and the next step cannot start on it.
TEST(HelpValidate, ACalledRoundCountsAsATouch) {
    bw::test::ScratchDir dir;
    dir.write("help/helpSystem.json", R"([{"id": 1, "trigEventName": "enterPlayScene1"}, {"id": 2, "trigEventName": "enterPlayScene2"}])");
    // Valid although it pauses: the touch area covers btn_call_round, so the player can still
    // bring about nextRound. Step 4 of the broken help 1 above has no touch area and is reported
    // for the same wait.
    dir.write("help/help1.json", R"([
        {"endEventName": "nextRound", "stepNode": {"hilightArea": ["btn_call_round"], "touchArea": {"equalsToHilight": true},
                                                   "needPauseGame": true}}])");
    // Step 0 pauses but waits for a touch, not for nextRound, so the button it leaves open can
    // post step 1's start event too early.
    dir.write("help/help2.json", R"([
        {"endEventName": "helpSysTouchBegin", "stepNode": {"hilightArea": ["btn_call_round"], "touchArea": {"equalsToHilight": true},
                                                           "needPauseGame": true}},
        {"startEventName": "nextRound", "endEventName": "helpSysTouchEnd", "stepNode": {"needPauseGame": true}}])");
    bw::test::ToolResult r = bw::test::runTool("validate --only help --data-dir " + dir.path(), true);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("help/help2.json step 1: starts on \"nextRound\", which a touch on btn_call_round can post while step 0 shows"),
              std::string::npos) << r.out;
    // Together with the total of 1, this shows that help 1's wait is accepted.
    EXPECT_EQ(r.out.find("help/help1.json"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("validate: help: 1 problem(s)"), std::string::npos) << r.out;
}
