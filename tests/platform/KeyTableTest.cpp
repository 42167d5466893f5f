/*
 * Checks the key table from its built-in defaults, through parsing and loading a key file, to the
 * input translator that looks keys up in it. Parsing reports a reason to its caller, while loading
 * reads a file and logs what went wrong. Most tests use a table of their own, but the translator
 * reads the shared current one, so its test changes that table and resets it at the end.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/DesignView.h"
#include "platform/InputTranslator.h"
#include "platform/KeyTable.h"
#include "platform/Log.h"
#include "support/ScratchDir.h"

using bw::InputAction;
using bw::KeyTable;
using bw::test::ScratchDir;

namespace {

InputAction actionOf(const KeyTable& t, const char* key) { return t.actionOf(KeyTable::keyFromName(key)); }

TEST(KeyTable, DefaultsGiveEveryActionItsKeys) {
    const KeyTable t;
    // The lower-case "s" shows that key names match whatever their case, and Q stands for a key
    // with no action.
    const struct {
        const char* key;
        InputAction action;
    } cases[] = {
        {"1", InputAction::PickTurretSlot1}, {"5", InputAction::PickTurretSlot5}, {"6", InputAction::UseItemSlot1},
        {"8", InputAction::UseItemSlot3},    {"U", InputAction::LevelUp},         {"s", InputAction::Sell},
        {"F", InputAction::SpeedUp},         {"Tab", InputAction::SpeedUp},       {"Space", InputAction::Pause},
        {"N", InputAction::CallRound},       {"Escape", InputAction::Back},       {"Backspace", InputAction::Back},
        {"F1", InputAction::KeyList},        {"F3", InputAction::Statistics},     {"F11", InputAction::FullScreen},
        {"F12", InputAction::Screenshot},    {"Left", InputAction::PageLeft},     {"Right", InputAction::PageRight},
        {"Left Shift", InputAction::KeepPicked}, {"Q", InputAction::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(actionOf(t, c.key), c.action) << c.key;
    EXPECT_EQ(t.keyNames(InputAction::SpeedUp), "F, Tab");
    // The round trip also catches two actions sharing a name, because the lookup could return only
    // one of them.
    for (InputAction a : KeyTable::actions()) {
        EXPECT_STRNE(KeyTable::name(a), "") << static_cast<int>(a);
        EXPECT_EQ(KeyTable::actionNamed(KeyTable::name(a)), a) << KeyTable::name(a);
    }
}

TEST(KeyTable, AChangedKeyReplacesTheActionsKeysAndLeavesTheActionThatHadIt) {
    KeyTable t;
    std::string reason;
    // One text mixes a byte order mark, a comment, both kinds of line ending and an equals sign
    // without spaces, as different editors may leave them.
    ASSERT_TRUE(t.parse("\xEF\xBB\xBF# mine\npause = P\r\nspeedUp = Space\nsell=\n", reason)) << reason;
    EXPECT_EQ(actionOf(t, "P"), InputAction::Pause);
    EXPECT_EQ(actionOf(t, "Space"), InputAction::SpeedUp) << "taken from pause, which listed its own key";
    EXPECT_EQ(actionOf(t, "F"), InputAction::Unknown) << "speedUp's keys are the listed ones only";
    EXPECT_EQ(actionOf(t, "S"), InputAction::Unknown) << "an empty list leaves the action without a key";
    EXPECT_EQ(actionOf(t, "U"), InputAction::LevelUp) << "unlisted actions keep their defaults";
    // A listed key taken from an unlisted action's defaults.
    ASSERT_TRUE(t.parse("levelUp = U, Escape", reason)) << reason;
    EXPECT_EQ(actionOf(t, "Escape"), InputAction::LevelUp);
    // Back loses only Escape and keeps its other default keys in their order. "AC Back" is SDL's
    // name for the back key of phones and some keyboards.
    EXPECT_EQ(t.keyNames(InputAction::Back), "Backspace, AC Back");
}

TEST(KeyTable, ABrokenFileIsIgnoredWholeWithALogLineAndAMissingOneMeansTheDefaults) {
    // Two cases have a valid first line, so applying lines as they are read would leave P bound.
    // The last differs from taking a key off an unlisted action, which is allowed: here both
    // actions list P themselves.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"pause = P\nsell S\n", "line 2 is not 'action = keys'"},
        {"jump = J", "no action named 'jump'"},
        {"pause = Pp", "no key named 'Pp'"},
        {"pause = P\npause = O", "pause given twice"},
        {"pause = P\nsell = P", "P is pause already"},
    };
    ScratchDir dir;
    std::vector<std::string> log;
    bw::Log::setSink([&](bw::LogLevel, const std::string& line) { log.push_back(line); });
    for (const auto& c : cases) {
        KeyTable t;
        std::string reason;
        EXPECT_FALSE(t.parse(c.text, reason)) << c.text;
        EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
        // Drops anything logged so far, so that the count below covers the load alone.
        log.clear();
        EXPECT_FALSE(t.load(dir.write("keys.ini", c.text))) << c.text;
        // Space and P are checked together: the first shows the defaults are still there, the
        // second that no part of the refused text was applied.
        EXPECT_EQ(actionOf(t, "Space"), InputAction::Pause) << c.text << ": the defaults, untouched";
        EXPECT_EQ(actionOf(t, "P"), InputAction::Unknown) << c.text;
        ASSERT_EQ(log.size(), 1u) << c.text;
        EXPECT_NE(log[0].find(c.says), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("using the default keys"), std::string::npos) << log[0];
    }
    KeyTable t;
    std::string reason;
    ASSERT_TRUE(t.parse("pause = P", reason));
    EXPECT_TRUE(t.load(dir.file("none.ini"))) << "no file is no fault";
    EXPECT_EQ(actionOf(t, "Space"), InputAction::Pause) << "a load starts from the defaults";
    // One byte over the limit. The text is a single long comment, so its length is the only thing
    // to refuse.
    EXPECT_FALSE(t.load(dir.write("big.ini", std::string(KeyTable::kMaxFileSize + 1, '#'))));
    bw::Log::setSink(nullptr);
}

TEST(KeyTable, TheTranslatorGivesTheCurrentTablesAction) {
    // A reference to the table the translator consults, not a copy, so the parse below changes
    // what the translator answers.
    KeyTable& table = KeyTable::current();
    std::string reason;
    ASSERT_TRUE(table.parse("pickTurretSlot1 = Q", reason));
    bw::InputTranslator in;
    const bw::DesignView view = bw::DesignView::forWindow(1120, 720);
    for (SDL_Keycode k : {SDLK_q, SDLK_1}) {
        // Zeroed first, so the event carries no modifiers and is not marked as a repeat.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        in.handle(e, view);
    }
    // A key without an action is still queued, as Unknown, which is why two entries are expected.
    ASSERT_EQ(in.pending().size(), 2u);
    EXPECT_EQ(in.pending()[0].key.key, InputAction::PickTurretSlot1);
    EXPECT_EQ(in.pending()[1].key.key, InputAction::Unknown) << "1 gave its action away";
    // Later tests in the process share this table and would otherwise find slot 1 on Q.
    table.resetToDefaults();
}

} // namespace
