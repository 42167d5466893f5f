// The opening screens' layouts from 960 to 1680 points wide: every picture found, every button
// and text on the screen, no two buttons on top of each other, dialog panels centred; and the
// common top bar's counters and add buttons as a screen embeds it.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataStar.h"
#include "data/GAMEResManage.h"
#include "host/DesktopHost.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerShop.h"
#include "screens/HeadlessGame.h"

using namespace bw;

namespace {

Rect worldBox(Node* n) {
    Size s = n->contentSize();
    Vec2 a = n->convertToWorldSpace({0, 0}), b = n->convertToWorldSpace({s.width, s.height});
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

void collect(Node* n, std::vector<Node*>& buttons, std::vector<Node*>& texts) {
    if (!n->isVisible()) return;
    if (dynamic_cast<UiButton*>(n)) buttons.push_back(n);
    if (dynamic_cast<UiText*>(n) && !static_cast<UiText*>(n)->string().empty()) texts.push_back(n);
    for (const auto& c : n->children()) collect(c.get(), buttons, texts);
}

struct LayoutsFixture : ::testing::Test {
    test::ScratchSaves saves;
    DesktopHost host;
    test::HeadlessGame game{saves};  // graphics and data folder; started only where a test boots it
};

} // namespace

TEST_F(LayoutsFixture, EveryScreenLayoutFitsFrom960To1680Wide) {
    for (const auto& [key, file] : test::screenLayoutFiles()) {
        const bool bar = key == "common_top_bar_csb";
        for (float width : {960.f, 1120.f, 1280.f, 1680.f}) {
            SCOPED_TRACE(file + " at " + std::to_string(int(width)));
            game.clearLog();
            Rc<UiLayout> root = LayoutLoader::shared().load(file);
            ASSERT_NE(root, nullptr);
            const Size screen{width, bar ? 80.f : 720.f};
            root->fitTo(screen);
            EXPECT_FALSE(game.logged("no sprite frame")) << "a picture is missing";
            EXPECT_FALSE(game.logged("not found"));

            std::vector<Node*> buttons, texts;
            collect(root.get(), buttons, texts);
            EXPECT_FALSE(buttons.empty());
            for (Node* n : buttons) {
                EXPECT_TRUE(static_cast<UiButton*>(n)->normalImage().size() > 0) << n->name();
                EXPECT_GT(n->contentSize().width, 0) << n->name() << " has no picture";
            }
            for (auto* list : {&buttons, &texts})
                for (Node* n : *list) {
                    Rect r = worldBox(n);
                    EXPECT_GE(r.origin.x, -0.5f) << n->name();
                    EXPECT_GE(r.origin.y, -0.5f) << n->name();
                    EXPECT_LE(r.origin.x + r.size.width, screen.width + 0.5f) << n->name();
                    EXPECT_LE(r.origin.y + r.size.height, screen.height + 0.5f) << n->name();
                }
            for (size_t i = 0; i < buttons.size(); ++i)
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(overlaps(worldBox(buttons[i]), worldBox(buttons[j])))
                        << buttons[i]->name() << " and " << buttons[j]->name();
            if (Node* bg = GAMEUtility::seekNodeByName(root.get(), "bg")) {
                Rect r = worldBox(bg);
                EXPECT_NEAR(r.origin.x + r.size.width / 2, width / 2, 0.5f);
                EXPECT_NEAR(r.origin.y + r.size.height / 2, 360, 0.5f);
            }
        }
    }
}

namespace {

// A screen that embeds the common top bar the way every screen with a bar does.
class BarScreen : public GAMELayer {
public:
    bool init() override {
        auto root = LayoutLoader::shared().loadFromText(R"({
            "designSize": [1120, 720],
            "root": {"type": "Panel", "name": "bar_screen", "children": [
              {"type": "Layout", "name": "common_top_bar", "file": "ui/common_top_bar.json",
               "layout": {"left": 0, "right": 0, "top": 0}}]}})",
                                                        "test/bar_screen.json");
        if (!root) return false;
        root->fitTo(m_visibleSize);
        attachRootNode(root);
        initCommonTopBar();
        return true;
    }
};

} // namespace

TEST_F(LayoutsFixture, TopBarCountersFollowTheDataOnTheNextFrameAndAddButtonsOpenTheShop) {
    game.boot(host);
    auto screen = makeRc<BarScreen>();
    ASSERT_TRUE(screen->init());
    Stage::instance().runningScene()->addChild(screen, 5);
    ASSERT_NE(screen->m_textGolds, nullptr);
    ASSERT_NE(screen->m_textGems, nullptr);
    ASSERT_NE(screen->m_textStars, nullptr);
    EXPECT_EQ(screen->m_textGems->string(), GAMEDataManager::_dataCurrency->getGemsNumStr());

    GAMEDataManager::_dataCurrency->setGoldsNum(1234);
    GAMEDataManager::_dataCurrency->setGemsNum(56);
    GAMEDataManager::_dataStar->setLevelStarNum(0, 3);
    EXPECT_NE(screen->m_textGolds->string(), "1234");  // nothing is pushed to the bar
    game.frames(1);
    EXPECT_EQ(screen->m_textGolds->string(), "1234");
    EXPECT_EQ(screen->m_textGems->string(), "56");
    EXPECT_EQ(screen->m_textStars->string(), "3");

    // The shop comes over the screen and goes again, leaving it where it was.
    Scene* below = Stage::instance().runningScene();
    for (const char* add : {"btn_add_gold", "btn_add_gems"}) {
        SCOPED_TRACE(add);
        game.tap(screen.get(), add);
        game.seconds(1.4f);
        ASSERT_NE(game.screenAs<GAMELayerShop>(), nullptr);
        EXPECT_EQ(Stage::instance().sceneStackDepth(), 2u);
        game.back();
        game.seconds(1.4f);
        EXPECT_EQ(Stage::instance().runningScene(), below);
        EXPECT_EQ(screen->parent(), below);
    }
}

#include "platform/ui/UiPageView.h"

namespace {
void collectOutsidePages(Node* n, std::vector<Node*>& buttons, std::vector<Node*>& texts) {
    if (!n->isVisible()) return;
    if (dynamic_cast<UiButton*>(n)) buttons.push_back(n);
    if (dynamic_cast<UiText*>(n) && !static_cast<UiText*>(n)->string().empty()) texts.push_back(n);
    if (dynamic_cast<UiPageView*>(n)) return;  // pages scroll: only the view itself must fit
    for (const auto& c : n->children()) collectOutsidePages(c.get(), buttons, texts);
}
} // namespace

// Every UI layout of the game (not just the opening screens) at 4:3, 16:9 and 21:9: what is shown
// stays on screen and no two shown buttons lie on top of each other.
TEST_F(LayoutsFixture, EveryUiLayoutKeepsItsShownButtonsAndTextsOnScreen) {
    GAMEResManage::deleteInstance();
    for (int id = 0; id < UI_COUNT; ++id) {
        const std::string file = GAMEResManage::getInstance()->getResUi(static_cast<GAME_RES_UI_ID>(id)).asString();
        const std::string key = GAMEResKeys::key(GAMEResKeys::Table::Ui, id);
        // Not whole screens: a bar, a card the turret choice places inside itself, and the two
        // banners drawn about their own centre.
        if (key == "common_top_bar_csb" || key == "turret_selected_csb" || key == "ui_win_csb" || key == "ui_defeat_csb")
            continue;
        ASSERT_FALSE(file.empty()) << key;
        for (float width : {960.f, 1120.f, 1680.f}) {
            SCOPED_TRACE(key + " at " + std::to_string(int(width)));
            Rc<UiLayout> root = LayoutLoader::shared().load(file);
            ASSERT_NE(root, nullptr);
            const Size screen{width, 720.f};
            root->fitTo(screen);
            // The choice screens and the shop scale their "main" part to the width, as the game does.
            if (Node* main = root->findElement("main")) main->setScale(width / 1200.0f);
            std::vector<Node*> buttons, texts;
            collectOutsidePages(root.get(), buttons, texts);
            for (auto* list : {&buttons, &texts})
                for (Node* n : *list) {
                    Rect r = worldBox(n);
                    EXPECT_GE(r.origin.x, -0.5f) << n->name();
                    EXPECT_GE(r.origin.y, -0.5f) << n->name();
                    EXPECT_LE(r.origin.x + r.size.width, screen.width + 0.5f) << n->name();
                    EXPECT_LE(r.origin.y + r.size.height, screen.height + 0.5f) << n->name();
                }
            for (size_t i = 0; i < buttons.size(); ++i)
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(overlaps(worldBox(buttons[i]), worldBox(buttons[j])))
                        << buttons[i]->name() << " and " << buttons[j]->name();
        }
    }
}
