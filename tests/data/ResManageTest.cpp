/*
 * Checks how resource ids and key names are turned into texts, paths and sprites, and what comes
 * back when a table, key or picture is missing. The fixture writes small made-up plist tables into
 * a scratch folder, and the first res() call creates the manager that answers from them. Each
 * made-up value carries its table and index, so an expected string shows which file and which
 * position answered. One test needs no files and pins the built-in key lists, and the last adds a
 * graphics context for the sprite getters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GAMEResManage.h"
#include "platform/Log.h"
#include "support/ScratchSaves.h"

using namespace bw;

namespace {

// Entry i is the prefix followed by i: prefix "en-txt-" with count 3 gives en-txt-0, en-txt-1 and
// en-txt-2.
std::string arrayPlist(const std::string& prefix, int count) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
    for (int i = 0; i < count; ++i) xml += "<string>" + prefix + std::to_string(i) + "</string>";
    return xml + "</array></plist>";
}

// Resource tables in a scratch data folder that is the only search path.
struct ResFixture : ::testing::Test {
    test::ScratchSaves saves;
    void SetUp() override {
        saves.files().setSearchPaths({saves.dir().file("data")});
        put("xml/images.xml", arrayPlist("en-img-", IMG_COUNT));
        put("xml/text.xml", arrayPlist("en-txt-", TXT_COUNT));
        put("xml/ui.xml", arrayPlist("en-ui-", UI_COUNT));
        put("xml/effect.xml", arrayPlist("en-fx-", EFFECT_COUNT));
    }
    // The manager is a singleton, so it is deleted here to keep one test's language and tables out
    // of the next.
    void TearDown() override { GAMEResManage::deleteInstance(); }
    void put(const std::string& name, const std::string& content) { saves.dir().write("data/" + name, content); }
    GAMEResManage& res() { return *GAMEResManage::getInstance(); }
};

} // namespace

TEST_F(ResFixture, EveryLanguageFallsBackToEnglishTableByTable) {
    EXPECT_EQ(res().getResImgPath(IMG_T018_PNG), "en-img-46");
    res().setLanguage(GAMEResManage::Japanese);  // no Japanese files at all
    EXPECT_EQ(res().getResText(TXT_ENEMY_NAME_14).asString(), "en-txt-20");
    // The file has to exist before the switch to Russian below. Only the image table has a Russian
    // version, so images change while texts stay English.
    put("xml/images_ru.xml", arrayPlist("ru-img-", IMG_COUNT));  // Russian images, no Russian texts
    res().setLanguage(GAMEResManage::Russian);
    EXPECT_EQ(res().getResImgPath(IMG_MAIN_BG_JPG), "ru-img-3");
    EXPECT_EQ(res().getResText(TXT_NEW_HELP_COMMON_STR).asString(), "en-txt-0");
    // An unknown language number goes back to English instead of keeping the Russian images loaded
    // just before.
    res().setLanguage(3);  // not in the language table
    EXPECT_EQ(res().getResImgPath(IMG_MAIN_BG_JPG), "en-img-3");
}

TEST_F(ResFixture, KeyLookupsAndTheirFailures) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it is removed before the ASSERT below,
    // which may leave the function early.
    Log::setSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(res().getResText("enemy_name_14").asString(), "en-txt-20");
    EXPECT_EQ(res().getResUi("main_menu_csb").asString(), "en-ui-14");
    EXPECT_EQ(res().getResEffect("super_turret_csb").asString(), "en-fx-28");
    // Of the three failed lookups only this one logs, hence the single expected line. The next one
    // differs from a real key just in its capital M.
    EXPECT_TRUE(res().getResText("enemy_name_99").isNull());
    EXPECT_TRUE(res().getResUi("Main_menu_csb").isNull());
    EXPECT_TRUE(res().getResEffect("").isNull());
    Log::setSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "can not find text keyName = enemy_name_99");
}

TEST_F(ResFixture, ShortOrBrokenTablesAnswerNullInsteadOfReadingPastThem) {
    // Three entries make index 2 the last valid one, while TXT_HELP_07_TEXT is 144. The ui table
    // is well-formed but has a dict where an array belongs.
    put("xml/text.xml", arrayPlist("en-txt-", 3));
    put("xml/ui.xml", "<plist><dict></dict></plist>");
    res().setLanguage(GAMEResManage::English);
    EXPECT_EQ(res().getResText(TXT_NEW_HELP_STR_2).asString(), "en-txt-2");
    EXPECT_TRUE(res().getResText(TXT_HELP_07_TEXT).isNull());
    EXPECT_TRUE(res().getResUi(UI_MAIN_MENU_CSB).isNull());
}

TEST(GAMEResKeys, KeyListsHaveTheFixedSizesAndPositions) {
    using T = GAMEResKeys::Table;
    EXPECT_EQ(GAMEResKeys::count(T::Image), 47);
    EXPECT_EQ(GAMEResKeys::count(T::Text), TXT_COUNT);
    EXPECT_EQ(GAMEResKeys::count(T::Ui), 32);
    EXPECT_EQ(GAMEResKeys::count(T::Effect), 33);
    // Index 70 closes the turret descriptions: 1 + 7 + 12 + 15 keys come before them, and 12
    // turrets with 3 levels fill 35 to 70.
    EXPECT_STREQ(GAMEResKeys::key(T::Text, 70), "turret_describe_18_level3");
    EXPECT_STREQ(GAMEResKeys::key(T::Text, 101), "item_describe_xinjizhuangzhi");
    EXPECT_STREQ(GAMEResKeys::key(T::Text, 144), "help_07_text");
    EXPECT_EQ(GAMEResKeys::find(T::Image, "t018_png"), 46);
    EXPECT_EQ(GAMEResKeys::find(T::Effect, "xiu_li_csb"), 32);
}

#include "platform/GraphicsContext.h"
#include "platform/NullRenderer.h"

TEST_F(ResFixture, SpriteGettersAlwaysReturnASpriteAndSayWhatWasMissing) {
    GraphicsContext graphics(std::make_unique<NullRenderer>(), [this](const std::string& n) { return saves.files().fullPath(n); });
    graphics.install();
    res();  // created (and its shader looked for) before the log is captured
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    auto a = res().getSpriteByKey("t018_png");   // the table names en-img-46, which is not there
    auto b = res().getSpriteByKey("t099_png");
    auto c = res().getSprite(std::string("images/none.png"));
    auto d = res().getSpriteBySpriteFrameName("nope.png");
    auto e = res().getSprite(TexturePtr());
    Log::setSink(nullptr);
    for (auto* s : {a.get(), b.get(), c.get(), d.get(), e.get()}) {
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->hasPicture());
    }
    // Comparing whole vectors checks that each call logs exactly one line, in call order. A known
    // key is reported by its id, an unknown one by its name.
    EXPECT_EQ(lines, (std::vector<std::string>{"can not create sprite! resID = 46", "can not find image keyName = t099_png",
                                               "can not create sprite! fileName = images/none.png",
                                               "can not create sprite! frameName = nope.png",
                                               "can not create sprite! Texture2D = 0"}));
}
