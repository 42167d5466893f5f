/*
 * Checks how the game's language is chosen and how its texts come out in it. The first two tests
 * run GAMELanguage's static functions over tables of cases and need no files. The other two share
 * a fixture that writes small text, label and slot tables into a scratch data folder, the only
 * search path, so the shipped assets have no part in the results. One of them switches the
 * resource manager between languages and checks the fallback to English; the other checks that a
 * command-line code wins over the stored choice.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/GAMELanguage.h"
#include "data/GAMEResManage.h"
#include "data/GAMESaveManage.h"
#include "platform/Log.h"
#include "platform/ui/LayoutLoader.h"
#include "support/ScratchSaves.h"

using namespace bw;

TEST(Language, LocaleVariablesAreReadAsGettextReadsThem) {
    // The map holds only the variables that are set; an empty expected code stands for no match,
    // which leaves the game in English.
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "pt_BR.UTF-8"}}, "pt"},
        {{{"LANG", "zh_CN.UTF-8"}}, "zh"},
        {{{"LANG", "ja_JP.eucJP"}}, "ja"},
        {{{"LANG", "ru_RU.UTF-8@cyrillic"}}, "ru"},
        {{{"LANG", "ko_KR.UTF-8"}}, ""},                                      // not written: English
        {{}, ""},
        {{{"LC_MESSAGES", "es_ES.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "es"},   // LC_MESSAGES before LANG
        {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, "fr"}, // LC_ALL before both
        {{{"LANGUAGE", "sv:ja:de"}, {"LANG", "en_US.UTF-8"}}, "ja"},         // first written one of the list
        {{{"LANGUAGE", "sv"}, {"LANG", "de_DE.UTF-8"}}, "de"},               // none written: the locale
        {{{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, ""},                     // ignored under the C locale
        {{{"LANGUAGE", "de"}, {"LC_ALL", "POSIX"}, {"LANG", "fr_FR"}}, ""},
    };
    for (const Case& c : cases) {
        // Stands in for the process environment, so the machine's own locale can't sway a case.
        // Like the real getenv it gives null for an unset name; the pointer stays valid because
        // the case outlives the call.
        auto getenv = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string where;
        for (const auto& [k, v] : c.env) where += k + "=" + v + " ";
        EXPECT_EQ(GAMELanguage::fromLocale(getenv), c.expected) << where;
    }
}

TEST(Language, PluralCategoriesFollowEachLanguagesRule) {
    // Russian goes by the last digits: 1 and 21 are "one", 2 and 24 "few", yet 11, 12 and 111 are
    // "many". French and Portuguese count 0 as "one", and Chinese and Japanese have a single form,
    // so even 1 is "other".
    const std::vector<std::tuple<const char*, long, const char*>> cases = {
        {"en", 1, "one"}, {"en", 0, "other"}, {"en", 2, "other"}, {"de", 1, "one"},
        {"fr", 0, "one"}, {"fr", 1, "one"}, {"fr", 2, "other"}, {"pt", 0, "one"},
        {"ru", 1, "one"}, {"ru", 21, "one"}, {"ru", 11, "many"}, {"ru", 2, "few"}, {"ru", 24, "few"},
        {"ru", 12, "many"}, {"ru", 5, "many"}, {"ru", 0, "many"}, {"ru", 111, "many"},
        {"zh", 1, "other"}, {"ja", 3, "other"},
    };
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    for (const auto& [code, n, expected] : cases) EXPECT_STREQ(GAMELanguage::pluralCategory(code, n), expected) << code << " " << n;
}

namespace {

// Entries go into the XML unescaped, so they must not contain & or <.
std::string arrayPlist(const std::vector<std::string>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
    for (const auto& e : entries) xml += "<string>" + e + "</string>";
    return xml + "</array></plist>";
}

struct LanguageFixture : ::testing::Test {
    test::ScratchSaves saves;
    void SetUp() override {
        saves.files().setSearchPaths({saves.dir().file("data")});
        std::vector<std::string> english;
        // Each text carries its own index, so a result such as "en-2" shows which entry answered.
        for (int i = 0; i < TXT_COUNT; ++i) english.push_back("en-" + std::to_string(i));
        put("xml/text.xml", arrayPlist(english));
        // Russian: only the first two texts so far, and labels with plural forms.
        put("xml/text_ru.xml", arrayPlist({"ru-0", "ru-1"}));
        // The key of a counted label is the English plural text, and its value is a dictionary
        // from plural category to form.
        put("xml/labels_ru.xml",
            "<plist version=\"1.0\"><dict><key>Settings</key><string>Настройки</string>"
            "<key>%d turrets sold</key><dict><key>one</key><string>Продана %d башня</string>"
            "<key>few</key><string>Продано %d башни</string><key>many</key><string>Продано %d башен</string></dict>"
            "</dict></plist>");
        std::vector<std::string> slots;
        for (int i = 0; i < 256; ++i) slots.push_back("bw.slot_" + std::to_string(i));
        put("xml/save.xml", arrayPlist(slots));
        // A valid property list of the wrong type, so the refusal comes from the type check and
        // not from the parser.
        put("xml/labels_de.xml", "<plist version=\"1.0\"><array><string>not a dictionary</string></array></plist>");
    }
    // Both outlive a single test: without this the next one would start with the language or
    // command-line code left here.
    void TearDown() override {
        GAMEResManage::deleteInstance();
        GAMELanguage::setCommandLineCode("");
    }
    void put(const std::string& name, const std::string& content) { saves.dir().write("data/" + name, content); }
    GAMEResManage& res() { return *GAMEResManage::getInstance(); }
};

} // namespace

TEST_F(LanguageFixture, LabelsAndCountsComeInTheLanguageAndFallBackToEnglish) {
    res().setLanguage(GAMEResManage::Russian);
    EXPECT_EQ(res().getLabel("Settings"), "Настройки");
    // The Russian table has no "Shop", so the key itself, which is the English text, comes back.
    EXPECT_EQ(res().getLabel("Shop"), "Shop");
    EXPECT_EQ(LayoutLoader::translate("Settings"), "Настройки");  // what every layout's texts pass through
    // The count picks the category and then fills %d: 1 gives "one", 3 "few" and 11 "many".
    EXPECT_EQ(res().getLabelCount("%d turret sold", "%d turrets sold", 1), "Продана 1 башня");
    EXPECT_EQ(res().getLabelCount("%d turret sold", "%d turrets sold", 3), "Продано 3 башни");
    EXPECT_EQ(res().getLabelCount("%d turret sold", "%d turrets sold", 11), "Продано 11 башен");
    // With no entry for the phrase, the English singular or plural passed in is used.
    EXPECT_EQ(res().getLabelCount("%d item used", "%d items used", 1), "1 item used");
    // A text table shorter than the English one: its own entries, English for the rest.
    EXPECT_EQ(res().getResText(static_cast<GAME_RES_TXT_ID>(1)).asString(), "ru-1");
    EXPECT_EQ(res().getResText(static_cast<GAME_RES_TXT_ID>(2)).asString(), "en-2");
    EXPECT_EQ(res().getResText("help_07_text").asString(), "en-144");

    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    res().setLanguage(GAMEResManage::German);
    // The sink holds a reference to lines, so it is removed before an ASSERT can leave the test
    // and destroy the vector.
    Log::setSink(nullptr);
    // The refused German table must not leave the Russian labels in use.
    EXPECT_EQ(res().getLabel("Settings"), "Settings");
    EXPECT_EQ(res().getLabelCount("%d turret sold", "%d turrets sold", 2), "2 turrets sold");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "label table xml/labels_de.xml is not a dictionary property list");
}

TEST_F(LanguageFixture, StartChoosesCommandLineThenStoredChoiceThenLocale) {
    GAMESaveManage::createInstance();
    res();
    GAMELanguage::storeChoice("ru");
    EXPECT_EQ(GAMELanguage::storedChoice(), "ru");
    GAMELanguage::applyAtStart();
    EXPECT_EQ(GAMELanguage::current(), "ru");
    EXPECT_EQ(res().getLabel("Settings"), "Настройки");

    // The stored choice is still "ru", so "fr" can only come from the command line.
    ASSERT_TRUE(GAMELanguage::setCommandLineCode("fr"));
    GAMELanguage::applyAtStart();
    EXPECT_EQ(GAMELanguage::current(), "fr");
    // A refused code leaves the earlier one in force.
    EXPECT_FALSE(GAMELanguage::setCommandLineCode("ko"));
    EXPECT_EQ(GAMELanguage::commandLineCode(), "fr");

    // A stored value that is no language of the game is ignored with a line, never trusted.
    GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_LANGUAGE, Variant("../../x"), true);
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(GAMELanguage::storedChoice(), "");
    Log::setSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not a language of the game"), std::string::npos);
    GAMELanguage::storeChoice("");
    EXPECT_EQ(GAMELanguage::storedChoice(), "");
}
