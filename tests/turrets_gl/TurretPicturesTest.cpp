// Turrets in a battle drawn through GL offscreen: the range ring shows the map through its blind
// zone and tints the rest green or red; every kind draws while it fires; health bars, the turret
// menu and the super turret ready, aiming and firing are drawn. With BULWARK_SHOTS_DIR set, each
// picture is also written there (and a contact sheet of the twelve kinds).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GAME.h"
#include "app/GameApplication.h"
#include "battle/turrets/GAMETurret.h"
#include "battle/turrets/GAMETurretRangeNode.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/units/GAMEEnemyHealthBar.h"
#include "battle/units/GAMESuperTurret.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWorld.h"
#include "host/HostBridge.h"
#include "platform/Audio.h"
#include "platform/GLES2Renderer.h"
#include "platform/GameWindow.h"
#include "platform/GraphicsContext.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/NullAudioEngine.h"
#include "platform/Scene.h"
#include "platform/Screenshot.h"
#include "platform/Stage.h"
#include "screens/GAMELayerLoading.h"
#include "screens/GAMELayerPlay.h"
#include "support/RecordingHost.h"
#include "support/ScratchSaves.h"

namespace {

using bw::Vec2;

// The shipped first level, drawn into a hidden 1120 x 720 window, waves off.
class DrawnBattle {
public:
    DrawnBattle() {
        bw::Stage::instance().shutdown();
        bw::GameWindow::Options o;
        o.hidden = true;
        ok = m_window.open(o);
        if (!ok) return;
        auto gl = std::make_unique<bw::GLES2Renderer>();
        ok = gl->ok();
        if (!ok) return;
        auto resolve = [](const std::string& n) { return bw::Files::current().fullPath(n); };
        m_graphics = std::make_unique<bw::GraphicsContext>(std::move(gl), resolve);
        m_graphics->install();
        bw::Audio::install(std::make_unique<bw::NullAudioEngine>(resolve));
        bw::HostBridge::setCurrent(&m_host);
        bw::Stage::instance().setWindowSize(1120, 720);
        m_app = std::make_unique<GameApplication>();
        ok = m_app->applicationDidFinishLaunching();
        GAMEBattleSetup::prepare(0, 0, {7, 10, 11}, {});
        GAMELayerLoading::addBattleSheets();
        GAMEWorld::setBattleSeed(3);
        m_play = GAMELayerPlay::create();
        world = m_play ? m_play->world() : nullptr;
        ok = ok && world;
        if (!ok) return;
        world->m_roundManage.reset();
        auto scene = bw::Scene::create();
        scene->addChild(m_play);
        bw::Stage::instance().replaceScene(scene, 0);
        frames(2);
    }
    ~DrawnBattle() {
        m_play.reset();
        m_app.reset();
        bw::HostBridge::setCurrent(nullptr);
        GAMEWorld::setBattleSeed(-1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) bw::Stage::instance().frame(GAME::kTick);
    }
    // Draws the current frame and reads it back (rows from the top, RGBA).
    bw::ImageData draw(const std::string& name) {
        bw::Renderer& r = m_graphics->renderer();
        r.beginFrame(m_window.designView());
        if (bw::Node* root = bw::Stage::instance().drawRoot()) root->visit(r, bw::Affine());
        r.endFrame();
        drawCalls = r.lastFrameStats().drawCalls;
        const std::string file = (m_scratch.dir().file(name) + ".png");
        bw::ImageData image;
        std::string error;
        if (!bw::Screenshot::savePng(r, file) || !bw::ImageCodec::decodeFile(file, image, error, false)) {
            ADD_FAILURE() << "no picture of " << name << " " << error;
            return image;
        }
        if (const char* dir = std::getenv("BULWARK_SHOTS_DIR")) {
            std::filesystem::create_directories(dir);
            std::filesystem::copy_file(file, std::string(dir) + "/" + name + ".png", std::filesystem::copy_options::overwrite_existing);
        }
        return image;
    }
    // The window pixel under a map point.
    static bw::Color4 pixel(const bw::ImageData& image, GAMEWorld* w, Vec2 mapPoint) {
        const Vec2 p = w->m_map->convertToWorldSpace(mapPoint);
        const int x = static_cast<int>(p.x), y = image.height - 1 - static_cast<int>(p.y);
        const uint8_t* px = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
        return {px[0], px[1], px[2], px[3]};
    }
    Vec2 tile(int col, int row) const { return world->getMapPositionByTileCoordinate(Vec2(static_cast<float>(col), static_cast<float>(row))); }
    GAMETurret* build(int id, int col, int row) {
        world->m_battleGold = 1000000;
        return world->buildTurret(id, col, row);
    }
    GAMEEnemy* enemyAt(Vec2 p, int health, int id = 14) {
        bw::Rc<GAMEEnemy> e = GAMEEnemy::create(id);
        if (!e) return nullptr;
        e->setOriginalHealth(health);
        e->m_immuneType = -1;
        e->setPosition(p);
        // A standing enemy never moves its bar, so it is put in place here once.
        if (GAMEEnemyHealthBar* bar = e->healthBar())
            bar->setPosition(p.x, p.y + e->contentSize().height * 0.5f + e->m_healthBarOffset);
        world->m_map->addChild(e, GAMEWorld::getObjectZorderOnMap(0) + 3);
        world->m_enemies.push_back(e);
        return e.get();
    }

    bool ok = false;
    GAMEWorld* world = nullptr;
    int drawCalls = 0;

private:
    bw::test::ScratchSaves m_scratch;
    bw::test::RecordingHost m_host;
    bw::GameWindow m_window;
    std::unique_ptr<bw::GraphicsContext> m_graphics;
    std::unique_ptr<GameApplication> m_app;
    bw::Rc<GAMELayerPlay> m_play;
};

int greenLead(bw::Color4 c) { return static_cast<int>(c.g) - static_cast<int>(c.r); }
int redLead(bw::Color4 c) { return static_cast<int>(c.r) - static_cast<int>(c.g); }
int difference(bw::Color4 a, bw::Color4 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// A contact sheet: square crops of `side` pixels around points, each from its own picture,
// `columns` to a row.
void writeSheet(const std::vector<bw::ImageData>& images, const std::vector<Vec2>& centres, int side, int columns, const std::string& name) {
    const char* dir = std::getenv("BULWARK_SHOTS_DIR");
    if (!dir) return;
    const int rows = static_cast<int>((centres.size() + columns - 1) / columns);
    std::vector<uint8_t> out(static_cast<size_t>(side * columns) * side * rows * 4, 255);
    for (size_t i = 0; i < centres.size() && i < images.size(); ++i) {
        const bw::ImageData& image = images[i];
        if (image.pixels.empty()) continue;
        const int ox = static_cast<int>(i % columns) * side, oy = static_cast<int>(i / columns) * side;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const int sx = static_cast<int>(centres[i].x) - side / 2 + x, sy = static_cast<int>(centres[i].y) - side / 2 + y;
                if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
                const uint8_t* s = &image.pixels[(static_cast<size_t>(sy) * image.width + sx) * 4];
                uint8_t* d = &out[(static_cast<size_t>(oy + y) * side * columns + ox + x) * 4];
                d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
            }
        }
    }
    bw::ImageCodec::writePng(std::string(dir) + "/" + name + ".png", side * columns, side * rows, out.data());
}

} // namespace

TEST(TurretPictures, TheRangeRingShowsTheMapThroughItsBlindZoneAndTintsTheRest) {
    DrawnBattle b;
    ASSERT_TRUE(b.ok);
    const Vec2 green = b.tile(5, 7), red = b.tile(20, 7);
    const bw::ImageData before = b.draw("ring_before");
    for (auto [at, isGreen] : {std::pair{green, true}, std::pair{red, false}}) {
        bw::Rc<GAMETurretRangeNode> ring = GAMETurretRangeNode::create(200, 60);  // the mortar's reach
        ASSERT_TRUE(ring);
        ring->setDisable(isGreen);
        ring->setPosition(at);
        b.world->m_map->addChild(ring, GAMEWorld::kDraggedDepth);
    }
    const bw::ImageData after = b.draw("ring_green_red");
    for (const Vec2& c : {green, red}) {
        // The middle of the hole is the map as it was; the ring itself is tinted.
        EXPECT_LT(difference(DrawnBattle::pixel(after, b.world, c), DrawnBattle::pixel(before, b.world, c)), 12);
        EXPECT_LT(difference(DrawnBattle::pixel(after, b.world, c + Vec2(40, 0)), DrawnBattle::pixel(before, b.world, c + Vec2(40, 0))), 12);
    }
    const Vec2 onGreen = green + Vec2(130, 0), onRed = red + Vec2(-130, 0);
    EXPECT_GT(greenLead(DrawnBattle::pixel(after, b.world, onGreen)), greenLead(DrawnBattle::pixel(before, b.world, onGreen)) + 10);
    EXPECT_GT(redLead(DrawnBattle::pixel(after, b.world, onRed)), redLead(DrawnBattle::pixel(before, b.world, onRed)) + 20);
}

TEST(TurretPictures, EveryKindDrawsWhileItFiresAndHurtEnemiesShowTheirHealth) {
    DrawnBattle b;
    ASSERT_TRUE(b.ok);
    // Twelve turrets along the road, each with two tough enemies beside it, and a weak one that
    // dies at the first hit.
    const int tiles[12][2] = {{4, 3}, {6, 3}, {7, 5}, {9, 6}, {9, 8}, {10, 11}, {13, 11}, {15, 8}, {15, 5}, {17, 5}, {19, 3}, {21, 5}};
    std::vector<GAMETurret*> turrets;
    std::vector<GAMEEnemy*> enemies;
    for (int i = 0; i < 12; ++i) {
        GAMETurret* t = b.build(7 + i, tiles[i][0], tiles[i][1]);
        ASSERT_TRUE(t) << "kind " << 7 + i;
        turrets.push_back(t);
    }
    // Set out after the building (each placement sends every enemy to re-plan, and these stand
    // off the road with no route).
    for (GAMETurret* t : turrets) {
        const Vec2 p = t->position();
        const float d = t->m_minRange + 30;
        enemies.push_back(b.enemyAt(p + Vec2(d, -20), 100000));
        enemies.push_back(b.enemyAt(p + Vec2(d + 15, 15), 100000, 15));
    }
    // Held: once its death has played the world lets it go.
    bw::Rc<GAMEEnemy> doomed(b.enemyAt(turrets[11]->position() + Vec2(-40, 0), 1));
    ASSERT_TRUE(doomed);
    const bw::ImageData idle = b.draw("kinds_idle");
    // Watch for a moment each kind is visibly at work (it shows a change near it).
    std::vector<Vec2> centres;
    for (GAMETurret* t : turrets) centres.push_back(b.world->m_map->convertToWorldSpace(t->position()));
    for (Vec2& c : centres) c.y = static_cast<float>(idle.height) - c.y;
    // The weak one falls to the first arc; its death plays.
    for (int i = 0; i < 120 && !doomed->isDead(); ++i) b.frames(1);
    EXPECT_TRUE(doomed->isDead());
    b.frames(6);
    b.draw("kinds_death_effect");
    // 2.5 s in, the slowest kind (the mortar, every 2 s) has fired and its shell has landed.
    b.frames(140);
    const bw::ImageData firing = b.draw("kinds_firing");
    // One crop per kind, taken a moment after one of its own attacks (long enough for a shell to
    // land or a wave to spread).
    if (std::getenv("BULWARK_SHOTS_DIR")) {
        std::vector<bw::ImageData> crops(turrets.size());
        std::vector<float> lastTimer(turrets.size(), 0);
        std::vector<int> due(turrets.size(), -1);
        for (int f = 0; f < 300; ++f) {
            b.frames(1);
            bool drawNow = false;
            for (size_t i = 0; i < turrets.size(); ++i) {
                const GAMETurret* t = turrets[i];
                const int id = t->m_id;
                const int delay = id == 12 || id == 13 ? 6 : id == 7 || id == 8 ? 4 : 2;
                if (crops[i].pixels.empty() && due[i] < 0 && t->m_attackTimer < lastTimer[i]) {
                    due[i] = f + delay;
                    // Shells are seen where they land: their flight time on top.
                    const float speed = id == 15 ? 300.0f : id == 11 ? 300.0f : id == 16 ? 480.0f : 0.0f;
                    if (speed > 0 && t->targetEnemy()) {
                        const Vec2 d = t->targetEnemy()->position() - t->position();
                        due[i] = f + 2 + static_cast<int>(std::hypot(d.x, d.y) / speed * 60);
                    }
                    // Framed between the turret and what it shot at.
                    if (const GAMEEnemy* target = t->targetEnemy()) {
                        const Vec2 mid = (t->position() + target->position()) * 0.5f;
                        const Vec2 w = b.world->m_map->convertToWorldSpace(mid);
                        centres[i] = {w.x, static_cast<float>(idle.height) - w.y};
                    }
                }
                if (id == 17 && due[i] < 0) due[i] = f + 5;
                lastTimer[i] = t->m_attackTimer;
                drawNow = drawNow || due[i] == f;
            }
            if (!drawNow) continue;
            const bw::ImageData now = b.draw("kinds_moment");
            for (size_t i = 0; i < turrets.size(); ++i)
                if (due[i] == f) crops[i] = now;
        }
        writeSheet(crops, centres, 200, 4, "kinds_contact_sheet");
    }
    RecordProperty("draw_calls_with_twelve_turrets", b.drawCalls);
    std::printf("draw calls with twelve turrets firing: %d\n", b.drawCalls);
    for (GAMETurret* t : turrets) {
        if (t->m_id == 17) EXPECT_EQ(t->record()->damage, 0);
        else EXPECT_GT(t->record()->damage, 0) << "kind " << t->m_id << " has hurt nobody";
    }
    for (GAMEEnemy* e : enemies) {
        if (e->m_health < e->m_originalHealth) {
            EXPECT_TRUE(e->healthBar() && e->healthBar()->isVisible());
        }
    }
}

TEST(TurretPictures, TheTurretMenuAndTheSuperTurretReadyAimingAndFiring) {
    DrawnBattle b;
    ASSERT_TRUE(b.ok);
    GAMETurret* t = b.build(11, 9, 6);
    ASSERT_TRUE(t);
    b.world->m_battleGold = 500;
    t->selected();
    b.frames(2);
    const bw::ImageData menu = b.draw("turret_menu");
    // The ring around the open menu tints the map green a little way out.
    const Vec2 probe = t->position() + Vec2(0, -110);
    EXPECT_GT(greenLead(DrawnBattle::pixel(menu, b.world, probe)), 0);

    // A touch elsewhere closes the menu.
    const Vec2 away = b.world->m_map->convertToWorldSpace(b.tile(24, 12));
    bw::Stage::instance().postTouches(bw::TouchPhase::Began, {{0, away}});
    bw::Stage::instance().postTouches(bw::TouchPhase::Ended, {{0, away}});
    b.frames(1);

    GAMESuperTurret* s = b.world->m_superTurret;
    ASSERT_TRUE(s);
    std::vector<GAMEEnemy*> crowd;
    for (int i = 0; i < 5; ++i) crowd.push_back(b.enemyAt(s->position() + Vec2(-350 + 18.0f * i, -130 + 10.0f * (i % 2)), 400));
    s->setChargeValue(150);
    b.frames(30);
    b.draw("super_ready");
    s->enterShootState();
    b.frames(30);
    b.draw("super_aiming");
    ASSERT_TRUE(b.world->fireSuperTurret(crowd[2]->position()));
    b.frames(18);
    b.draw("super_shell_in_flight");
    for (int i = 0; i < 60 && s->shellsInFlight() > 0; ++i) b.frames(1);
    b.frames(4);
    b.draw("super_blast");
    for (GAMEEnemy* e : crowd) EXPECT_EQ(e->m_health, 200) << "half of 400";
}
