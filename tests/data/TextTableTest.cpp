// The English text table "xml/text.xml": one text per text key, in key order, and descriptions
// that agree with the attribute files they describe.
#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <string>
#include <vector>

#include "data/GAMEDataEnemy.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMEResKeys.h"
#include "data/GAME_RES_TXT_ID.h"
#include "data/GAMESoundMapping.h"
#include "data/DataTestSupport.h"
#include "platform/Files.h"
#include "platform/Plist.h"

namespace {

// The format must take exactly one int. Results over 63 characters would be cut, which the short
// keys and phrases built here stay well below.
std::string format(const char* f, int a) {
    char s[64];
    std::snprintf(s, sizeof s, f, a);
    return s;
}

// The text keys in identifier order.
std::vector<std::string> textKeys() {
    // A key's position in this list is its text id, so the order matters as much as the names. It
    // is spelled out apart from GAMEResKeys so that the two can be compared. A key added anywhere
    // but at the end moves all later ones: enemy_name_14 sits at 1 + 7 + 12 = 20.
    std::vector<std::string> k = {"new_help_common_str"};
    for (int i = 1; i <= 7; ++i) k.push_back(format("new_help_str_%d", i));
    for (int t = 7; t <= 18; ++t) k.push_back(format("turret_name_%d", t));
    for (int e = 14; e <= 28; ++e) k.push_back(format("enemy_name_%d", e));
    // The three levels of a turret lie side by side: turret 7 takes 35 to 37 and turret 18 takes
    // 68 to 70.
    for (int t = 7; t <= 18; ++t)
        for (int l = 1; l <= 3; ++l) k.push_back(format("turret_describe_%d", t) + format("_level%d", l));
    for (int e = 14; e <= 28; ++e) k.push_back(format("enemy_describe_%d", e));
    const char* items[] = {"dilei",           "jiansuzhuangzhi", "junxuwuzi_da",    "junxuwuzi_zhong",
                           "junxuwuzi_xiao",  "nizhuangshijian", "quanpingqingchu", "xinjizhuangzhi"};
    // Names and descriptions are two separate runs in the same item order, 86 to 93 and 94 to 101,
    // so an item's description is 8 places after its name.
    for (const char* i : items) k.push_back(std::string("item_name_") + i);
    for (const char* i : items) k.push_back(std::string("item_describe_") + i);
    k.insert(k.end(), {"yaojiang_tips_get_item", "yaojiang_tips_get_tower", "choose_tower_how_to_choose_tip"});
    for (int i = 1; i <= 16; ++i) k.push_back(format("loading_tips_%d", i));
    // These keys follow no numeric pattern and start at 121. Their order is the table's own:
    // help_04_text comes before help_03_1_text, and help_07_text lands on 144.
    k.insert(k.end(), {"continue_game_popup_text", "choose_tower_no_selected_tower_tips",
                       "choose_item_selected_too_more_wuzi", "choose_item_no_more_items_tips",
                       "choose_tower_add_tower_cao", "choose_tower_add_tower_cao_no_gold",
                       "play_fail_recommend_coins_unlock_tower", "play_fail_recommend_diamonds_unlock_tower",
                       "play_fail_recommend_shop_unlock_tower", "play_fail_restart_after_unlock_tower",
                       "shop_not_enough_gems", "shop_not_enough_gold", "something_wrong_with_net",
                       "new_help_str_welcome", "new_help_str_finish", "new_mode_tips_unlimit_mode",
                       "new_mode_tips_limit_mode", "new_mode_tips_endless_mode", "use_time_machine_tips",
                       "watch_video_and_install", "help_04_text", "help_03_1_text", "help_06_text", "help_07_text",
                       "help_choose_turret_text", "help_choose_item_text", "help_drop_refused_text", "help_upgraded_text",
                       "help_paused_text", "help_speed_text", "settings_on", "settings_off",
                       "settings_fullscreen", "settings_window_size", "leaderboard_level",
                       "leaderboard_total_stars", "leaderboard_you", "choose_turret_level_stats",
                       "help_choose_turret_info_text", "help_choose_item_info_text"});
    k.insert(k.end(), {"wave_build_prompt", "wave_start", "wave_next_round", "wave_next_in", "wave_next_after_start",
                       "wave_last_round", "wave_call_round", "wave_call_booked", "wave_next_kills", "wave_next_seconds"});
    k.insert(k.end(), {"tip_turret_level", "tip_damage", "tip_rate", "tip_range", "tip_kills", "tip_sells_for",
                       "tip_next_level", "tip_damage_change", "tip_rate_change", "tip_range_change", "tip_top_level",
                       "tip_price", "tip_price_short", "tip_uses_left", "tip_health", "tip_speed", "tip_flying",
                       "tip_walking", "tip_immune", "tip_reward", "attack_type_1", "attack_type_2", "attack_type_3",
                       "card_new_enemy", "refused_not_a_plot", "refused_road_closed", "refused_enemy_shut_in",
                       "refused_gold", "keys_title", "keys_button", "keys_file_hint"});
    // The last 22 keys, 202 to 223, which brings the list to 224.
    for (const char* a : {"pickTurretSlot1", "pickTurretSlot2", "pickTurretSlot3", "pickTurretSlot4", "pickTurretSlot5",
                          "useItemSlot1", "useItemSlot2", "useItemSlot3", "keepPicked", "putBack", "levelUp", "sell",
                          "speedUp", "pause", "callRound", "back", "pageLeft", "pageRight", "fullScreen", "statistics",
                          "keyList", "screenshot"})
        k.push_back(std::string("key_action_") + a);
    return k;
}

class TextTableTest : public bw::test::DataTest {
protected:
    // The base SetUp runs first because the table is read through m_saves. If the table is missing
    // or not a list, the ASSERT ends SetUp and gtest skips the test body. The data manager is
    // created last and supplies the enemy, turret and item records.
    void SetUp() override {
        DataTest::SetUp();
        auto table = bw::Plist::readFile(m_saves.files(), "xml/text.xml");
        ASSERT_TRUE(table && table->type() == bw::Variant::Type::List);
        m_texts = table->asList();
        m_keys = textKeys();
        GAMEDataManager::createInstance();
    }
    // Finds the key's position in m_keys and returns the text at the same position. An unknown
    // key, or one beyond the end of a short table, gives an empty string, which the tests treat as
    // a missing text.
    const std::string text(const std::string& key) const {
        for (size_t i = 0; i < m_keys.size() && i < m_texts.size(); ++i)
            if (m_keys[i] == key) return m_texts[i].asString();
        return {};
    }
    // Runs parallel to m_keys: entry i here is the text for key i there.
    bw::VariantList m_texts;
    std::vector<std::string> m_keys;
};

TEST_F(TextTableTest, EveryKeyHasARealText) {
    // Both sizes are asserted before the loop, since it uses one index for both lists and the
    // checks after it read fixed positions up to 144.
    ASSERT_EQ(m_keys.size(), static_cast<size_t>(TXT_COUNT));
    ASSERT_EQ(m_texts.size(), static_cast<size_t>(TXT_COUNT));
    for (size_t i = 0; i < m_texts.size(); ++i) {
        EXPECT_EQ(m_texts[i].type(), bw::Variant::Type::String) << m_keys[i];
        const std::string t = m_texts[i].asString();
        // A few texts are single short words ("On", "Off", "You").
        const bool word = m_keys[i] == "settings_on" || m_keys[i] == "settings_off" || m_keys[i] == "leaderboard_you";
        // The minimum is in bytes: "On" just passes with 2, while an ordinary text needs at least
        // 4.
        EXPECT_GE(t.size(), word ? 2u : 4u) << m_keys[i];
        EXPECT_EQ(t.find('_'), std::string::npos) << m_keys[i] << " reads like a key, not a text: " << t;
    }
    // Fixed positions tie the key order to the file's content, which a matching count alone would
    // not do.
    EXPECT_EQ(text("enemy_name_14"), m_texts[20].asString());
    EXPECT_EQ(text("help_07_text"), m_texts[144].asString());
    // The resource catalogue's own key list must say the same.
    ASSERT_EQ(GAMEResKeys::count(GAMEResKeys::Table::Text), static_cast<int>(m_keys.size()));
    // Compares position by position, so two swapped keys fail here even though the counts agree.
    for (int i = 0; i < static_cast<int>(m_keys.size()); ++i) EXPECT_EQ(GAMEResKeys::key(GAMEResKeys::Table::Text, i), m_keys[i]) << i;
}

// Enemies name their animations by effect key and their sounds by sound key; a name the tables
// lack would show or play nothing.
TEST_F(TextTableTest, EnemyAnimationsAndSoundsExist) {
    const GAMEDataEnemy& enemies = *GAMEDataManager::_dataEnemy;
    // Ids 41 and 43 lie outside the run 14 to 28. They have records, animations and sounds to
    // check, but textKeys() holds no enemy name or description for them.
    for (int id : {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 41, 43}) {
        const GAMEEnemyAttr* e = enemies.getEnemyAttr(id);
        ASSERT_NE(e, nullptr) << id;
        // find() gives the key's index, where 0 is a valid hit, so the test is for not negative.
        EXPECT_GE(GAMEResKeys::find(GAMEResKeys::Table::Effect, e->moveCsb), 0) << e->moveCsb;
        EXPECT_GE(GAMEResKeys::find(GAMEResKeys::Table::Effect, e->deadCsb), 0) << e->deadCsb;
        // Sounds are named, not given as files, and played by name: every name must be one of the
        // game's sounds or a generated file of its own (the drones' wings and falls).
        auto playable = [](const std::string& name) {
            return GAMESoundMapping::getSoundId(name) >= 0 ||
                   std::filesystem::exists(std::filesystem::path(BULWARK_GENERATED_DIR) / "sound/android" / (name + ".ogg"));
        };
        EXPECT_TRUE(playable(e->deadSound)) << e->deadSound;
        // The normal sound is optional and may be empty. The death sound above is checked without
        // this condition, so each enemy needs one.
        if (!e->normalSound.empty()) {
            EXPECT_TRUE(playable(e->normalSound)) << e->normalSound;
        }
        // The name and describe fields hold text keys, not display text, so they are looked up
        // through text().
        if (id <= 28) {
            EXPECT_FALSE(text(e->name).empty()) << e->name;
            EXPECT_FALSE(text(e->describe).empty()) << e->describe;
        }
    }
}

// The catalogues name their texts by key; each key must be one the table holds, and a turret's
// description must quote the numbers its record holds.
TEST_F(TextTableTest, CatalogueTextsExistAndQuoteTheirNumbers) {
    const GAMEDataTurret& turrets = *GAMEDataManager::_dataTurret;
    for (int id = 7; id <= 18; ++id) {
        const GAMETurretAttr* t = turrets.getTurretAttr(id);
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(text(t->name).empty()) << t->name;
        for (int level = 1; level <= 3; ++level) {
            EXPECT_GE(GAMESoundMapping::getSoundId(t->attackSound), 0) << t->attackSound;
            // describe(level) gives the key for that level, and text() turns it into the wording
            // that the searches below examine.
            const std::string d = text(t->describe(level));
            ASSERT_FALSE(d.empty()) << t->describe(level);
            // The cost must be followed directly by the word: a cost of 100 needs "100 gold"
            // somewhere in the description.
            EXPECT_NE(d.find(format("%d gold", t->buildCost(level))), std::string::npos) << d;
            // Turret 17 is exempt from the damage phrase only; its cost and range are still
            // checked.
            if (id != 17) {
                char hit[64];
                // The description has to match this wording down to the comma. %g drops trailing
                // zeros, so an interval of 1.50 must be written "1.5" and 2.0 must be written "2".
                std::snprintf(hit, sizeof hit, "Damage %d every %g s,", t->damage(level), t->attackSpeed(level));
                EXPECT_NE(d.find(hit), std::string::npos) << d;
            }
            char range[32];
            // Ranges follow the same number form: 2.5 gives "2.5 tiles" and 3.0 gives "3 tiles".
            std::snprintf(range, sizeof range, "%g tiles", t->attackRange(level));
            EXPECT_NE(d.find(range), std::string::npos) << d;
        }
    }
    const GAMEDataItem& items = *GAMEDataManager::_dataItem;
    for (int id = 1; id <= 8; ++id) {
        const GAMEItemAttr* a = items.getItemAttr(id);
        // Stopping here on a missing record also protects the crate checks after the loop, which
        // use records 5, 6 and 7 without a null test.
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(text(a->name).empty()) << a->name;
        EXPECT_FALSE(text(a->describe).empty()) << a->describe;
    }
    // Supply crates 5, 6 and 7 start a battle with 5, 10 and 20 more gold.
    EXPECT_NE(text(items.getItemAttr(5)->describe).find(" 5 extra gold"), std::string::npos);
    // The leading space makes the number stand alone, so "110 extra gold" would not pass for 10.
    EXPECT_NE(text(items.getItemAttr(6)->describe).find(" 10 extra gold"), std::string::npos);
    EXPECT_NE(text(items.getItemAttr(7)->describe).find(" 20 extra gold"), std::string::npos);
}

} // namespace
