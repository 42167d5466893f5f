// Texture store: synchronous and asynchronous loads with real files decoded, the null renderer
// standing in for GL, and the one-call-back-per-request rule.
#include "platform/ImageCodec.h"
#include "platform/NullRenderer.h"
#include "platform/TextureStore.h"
#include "support/RenderTestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

namespace bw {
namespace {

// Every fourth byte from index 3 is a pixel's alpha, so the loop gives the whole picture one alpha
// and leaves its colours as they are. A failed ASSERT here returns from this helper only, and the
// calling test goes on.
void writeImage(const std::filesystem::path& path, int w, int h, uint8_t alpha = 255) {
    auto px = test::quadrantPattern(w, h);
    for (size_t i = 3; i < px.size(); i += 4) px[i] = alpha;
    ASSERT_TRUE(ImageCodec::writePng(path.string(), w, h, px.data()));
}

class TextureStoreTest : public ::testing::Test {
protected:
    // The store refers to the renderer and its resolver reads dir, so both are declared before it
    // and outlive it.
    std::filesystem::path dir = test::scratchDir();
    NullRenderer renderer;
    TextureStore store{renderer, [this](const std::string& name) {
                           auto p = dir / name;
                           return std::filesystem::exists(p) ? p.string() : std::string();
                       }};

    // Pumps like frames until every request is delivered (or a generous limit passes).
    void pumpUntilIdle() {
        // At 2 ms a turn the limit is at least 4 seconds, after which the test's own checks fail
        // instead of the run hanging. Requests queued by a call-back raise pendingCount() again
        // and keep the loop going.
        for (int i = 0; i < 2000 && store.pendingCount() > 0; ++i) {
            store.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        store.pump();
    }
};

TEST_F(TextureStoreTest, DecodesPremultipliesAndCachesByFile) {
    writeImage(dir / "half.png", 4, 2, 128);
    auto a = store.load("half.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->contentSize(), Size(4, 2));
    EXPECT_TRUE(a->premultiplied());
    EXPECT_EQ(store.load("half.png"), a);
    EXPECT_EQ(store.find("half.png"), a);

    // The uncached load must give a texture of its own, so changing its pixels cannot affect the
    // one that load() shares.
    auto editable = store.loadUncached("half.png", true);
    ASSERT_TRUE(editable);
    EXPECT_NE(editable, a);
    // 4 by 2 pixels of 4 bytes each, 32 bytes in all. Pixel 0 lies in the red quadrant, and its
    // red becomes 255 * 128 / 255 = 128.
    ASSERT_EQ(editable->pixels().size(), 4u * 2 * 4);
    // Red at alpha 128 premultiplied: (128, 0, 0, 128).
    EXPECT_EQ(editable->pixels()[0], 128);
    EXPECT_EQ(editable->pixels()[3], 128);
}

TEST_F(TextureStoreTest, JpegsLoadOpaque) {
    auto px = test::quadrantPattern(8, 6);
    // The surface uses px directly without copying it, so px has to live until SDL_FreeSurface.
    // The pitch is 8 pixels of 4 bytes.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), 8, 6, 32, 8 * 4, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    ASSERT_EQ(IMG_SaveJPG(s, (dir / "photo.jpg").string().c_str(), 90), 0);
    SDL_FreeSurface(s);
    auto t = store.loadUncached("photo.jpg", true);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->contentSize(), Size(8, 6));
    // JPEG has no alpha channel, so each alpha byte must have been filled in as 255.
    for (size_t i = 3; i < t->pixels().size(); i += 4) ASSERT_EQ(t->pixels()[i], 255);
}

TEST_F(TextureStoreTest, MissingAndBrokenFilesGiveNullWithALogLine) {
    std::ofstream(dir / "broken.png") << "not a png";
    test::LogCapture log;
    EXPECT_EQ(store.load("nothere.png"), nullptr);
    EXPECT_TRUE(log.contains("cannot find \"nothere.png\""));
    EXPECT_EQ(store.load("broken.png"), nullptr);
    EXPECT_TRUE(log.contains("broken.png"));
    // Failures are not cached: neither name leaves an entry behind.
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(TextureStoreTest, TwentyAsyncRequestsGiveTwentyCallBacksOnTheFrameThread) {
    // 17 fresh files, one requested twice, one already loaded, two missing: 20 requests.
    for (int i = 0; i < 18; ++i) writeImage(dir / ("t" + std::to_string(i) + ".png"), 8 + i, 8);
    auto preloaded = store.load("t0.png");
    ASSERT_TRUE(preloaded);

    std::vector<std::string> names;
    for (int i = 0; i < 18; ++i) names.push_back("t" + std::to_string(i) + ".png");
    names.push_back("t5.png");
    names.push_back("missing1.png");
    names.push_back("missing2.png");
    // 18 + 3 names make 21, so t3 is dropped. Its file exists but is never requested, which is why
    // the store ends with 17 textures.
    names.erase(names.begin() + 3); // 20 requests in all
    ASSERT_EQ(names.size(), 20u);

    const auto frameThread = std::this_thread::get_id();
    int callbacks = 0, nulls = 0, offThread = 0;
    std::map<std::string, int> perName;
    test::LogCapture log;
    for (const auto& n : names) {
        store.loadAsync(n, [&, n](const TexturePtr& t) {
            ++callbacks;
            ++perName[n];
            if (!t) ++nulls;
            if (std::this_thread::get_id() != frameThread) ++offThread;
            if (t && n == "t0.png") {
                EXPECT_EQ(t, preloaded);
            }
            if (t && n == "t7.png") {
                // File number i is 8 + i pixels wide, so t7 is 15. The differing widths show that
                // a request receives its own picture and not another's.
                EXPECT_EQ(t->pixelWidth(), 15);
            }
        });
    }
    // This holds for t0 as well: a texture that is already loaded is still delivered by pump() and
    // not from inside loadAsync.
    EXPECT_EQ(callbacks, 0) << "call-backs must wait for pump()";
    pumpUntilIdle();
    EXPECT_EQ(callbacks, 20);
    EXPECT_EQ(nulls, 2);
    EXPECT_EQ(offThread, 0);
    // Both requests for t5 are answered separately, though the store keeps one texture for them.
    EXPECT_EQ(perName["t5.png"], 2);
    EXPECT_TRUE(log.contains("missing1.png"));
    EXPECT_TRUE(log.contains("missing2.png"));
    EXPECT_EQ(store.pendingCount(), 0u);
    // Pumping more delivers nothing twice.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(store.pump(), 0u);
    EXPECT_EQ(callbacks, 20);
    EXPECT_EQ(store.size(), 17u); // t0..t17 without t3
}

TEST_F(TextureStoreTest, AnUndecodableFileStillGetsItsOneCallBack) {
    std::ofstream(dir / "broken.png") << "not a png";
    int calls = 0;
    TexturePtr got;
    test::LogCapture log;
    store.loadAsync("broken.png", [&](const TexturePtr& t) {
        ++calls;
        got = t;
    });
    pumpUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got);
    EXPECT_TRUE(log.contains("cannot load"));
}

TEST_F(TextureStoreTest, ACallBackMayQueueTheNextLoad) {
    writeImage(dir / "a.png", 2, 2);
    writeImage(dir / "b.png", 3, 3);
    TexturePtr second;
    // Runs inside pump(), so the store has to accept a new request while it is delivering. The new
    // request must count as pending by the time pump() returns, or pumpUntilIdle would stop too
    // early.
    store.loadAsync("a.png", [&](const TexturePtr&) {
        store.loadAsync("b.png", [&](const TexturePtr& t) { second = t; });
    });
    pumpUntilIdle();
    ASSERT_TRUE(second);
    // b is 3 wide and a is 2, so the width tells which picture arrived.
    EXPECT_EQ(second->pixelWidth(), 3);
}

// With waitForDecodes (fixed-step runs) what each pump delivers depends on the requests alone:
// request order, about kUploadBudgetBytes of pictures a pump, a large one in bands over pumps.
TEST_F(TextureStoreTest, WaitingPumpsDeliverInRequestOrderWithinTheUploadBudget) {
    store.setWaitForDecodes(true);
    // The names run backwards through the alphabet, so delivery sorted by name would fail the
    // order check.
    const char* names[] = {"e.png", "d.png", "c.png", "b.png", "a.png", "big.png"};
    for (int i = 0; i < 5; ++i) writeImage(dir / names[i], 512, 512); // 1 MB each once decoded
    writeImage(dir / "big.png", 1024, 2560);                          // 10 MB: three pumps' worth
    std::vector<std::string> delivered;
    for (const char* n : names)
        store.loadAsync(n, [&delivered, n](const TexturePtr& t) {
            EXPECT_TRUE(t);
            delivered.push_back(n);
        });
    // The cap of 10 pumps ends the loop even if a request is never delivered.
    std::vector<size_t> perPump;
    while (store.pendingCount() > 0 && perPump.size() < 10) perPump.push_back(store.pump());
    // The sizes fit about 4 MB a pump. The first takes four pictures of 1 MB. The second takes a
    // and some 3 MB of big, the third 4 MB more with nothing finished, and the fourth the last 3
    // MB.
    EXPECT_EQ(perPump, (std::vector<size_t>{4, 1, 0, 1})); // a; then big over three pumps
    EXPECT_EQ(delivered, (std::vector<std::string>{"e.png", "d.png", "c.png", "b.png", "a.png", "big.png"}));
    auto big = store.find("big.png");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->contentSize(), Size(1024, 2560));
    EXPECT_TRUE(big->premultiplied());
}

// A synchronous load of a picture a worker has decoded takes it (even half uploaded) instead of
// decoding it again, and the waiting request still gets its one call-back.
TEST_F(TextureStoreTest, ASynchronousLoadTakesAPictureAlreadyDecoded) {
    store.setWaitForDecodes(true);
    writeImage(dir / "wide.png", 1024, 2048); // 8 MB: two pumps
    TexturePtr fromCallback;
    int calls = 0;
    store.loadAsync("wide.png", [&](const TexturePtr& t) {
        ++calls;
        fromCallback = t;
    });
    // Zero means that no request was completed, not that nothing happened: part of the picture has
    // already been uploaded.
    EXPECT_EQ(store.pump(), 0u); // first band up
    const int uploads = renderer.uploadCount();
    TexturePtr now = store.load("wide.png");
    ASSERT_TRUE(now);
    EXPECT_EQ(renderer.uploadCount(), uploads + 1) << "only the second band";
    // load() finished the texture but did not run the waiting call-back. That is left to the next
    // pump, which must hand over the same texture.
    EXPECT_EQ(store.pump(), 1u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fromCallback, now);
}

TEST_F(TextureStoreTest, PurgeDropsOnlyWhatNothingHolds) {
    writeImage(dir / "kept.png", 2, 2);
    writeImage(dir / "dropped.png", 2, 2);
    auto kept = store.load("kept.png");
    // The result is discarded, so only the store still holds this texture.
    store.load("dropped.png");
    size_t live = renderer.liveTextureCount();
    EXPECT_EQ(store.purgeUnused(), 1u);
    EXPECT_EQ(store.find("kept.png"), kept);
    EXPECT_EQ(store.find("dropped.png"), nullptr);
    // The purge must release the renderer's texture too, not just the store's entry.
    EXPECT_EQ(renderer.liveTextureCount(), live - 1);
}

// The sweep drops what the screens before held, but keeps what was asked for on the screen just
// left (a prefetch, the new screen's own pictures) and what is still held.
TEST_F(TextureStoreTest, SweepKeepsWhatTheScreenJustLeftAskedFor) {
    for (const char* name : {"old.png", "held.png", "prefetched.png", "asked_again.png", "sync.png"})
        writeImage(dir / name, 2, 2);
    auto held = store.load("held.png");
    store.load("old.png");
    store.load("asked_again.png");
    store.screenChanged();  // the screen that loaded them is now the one before
    store.loadAsync("prefetched.png", [](const TexturePtr&) {});
    store.loadAsync("asked_again.png", [](const TexturePtr&) {});
    store.load("sync.png");
    pumpUntilIdle();
    EXPECT_EQ(store.sweep(), 1u);
    EXPECT_EQ(store.find("old.png"), nullptr);
    for (const char* name : {"held.png", "prefetched.png", "asked_again.png", "sync.png"})
        EXPECT_NE(store.find(name), nullptr) << name;
    // Not asked for on the next screen: they go, all but the one still held.
    store.screenChanged();
    EXPECT_EQ(store.sweep(), 3u);
    EXPECT_EQ(store.find("held.png"), held);
    EXPECT_EQ(store.size(), 1u);
}

// A null renderer that never draws reads only the sizes: the textures come out as large as the
// pictures, synchronous or not, the editable copy is still decoded, and a file that is no picture
// is still refused with its log line.
TEST(TextureStoreSizesOnly, TexturesGetThePicturesSizesWithoutTheirPixels) {
    const std::filesystem::path dir = test::scratchDir();
    writeImage(dir / "wide.png", 300, 7);
    writeImage(dir / "tall.png", 5, 90);
    std::ofstream(dir / "broken.png") << "not a png";
    NullRenderer renderer(NullRenderer::Pictures::SizesOnly);
    EXPECT_FALSE(renderer.needsPixels());
    TextureStore store{renderer, [&](const std::string& name) {
                           auto p = dir / name;
                           return std::filesystem::exists(p) ? p.string() : std::string();
                       }};
    auto wide = store.load("wide.png");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->contentSize(), Size(300, 7));
    EXPECT_TRUE(wide->premultiplied());
    EXPECT_EQ(store.load("wide.png"), wide);

    store.setWaitForDecodes(true);
    TexturePtr tall;
    bool brokenCalled = false;
    test::LogCapture log;
    store.loadAsync("tall.png", [&](const TexturePtr& t) { tall = t; });
    store.loadAsync("broken.png", [&](const TexturePtr& t) {
        brokenCalled = true;
        EXPECT_EQ(t, nullptr);
    });
    store.pump();
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->contentSize(), Size(5, 90));
    EXPECT_EQ(store.find("tall.png"), tall);
    EXPECT_TRUE(brokenCalled);
    EXPECT_TRUE(log.contains("broken.png"));
    EXPECT_EQ(store.load("broken.png"), nullptr);

    auto editable = store.loadUncached("tall.png", true);
    ASSERT_TRUE(editable);
    EXPECT_EQ(editable->pixels().size(), 5u * 90 * 4);
}

} // namespace
} // namespace bw
