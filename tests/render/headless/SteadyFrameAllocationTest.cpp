// A steady frame does not allocate: vertex buffers, batches and per-node scratch are reused.
// Counts global operator new calls while drawing frames of an unchanging scene.
#include "platform/BitmapLabel.h"
#include "platform/NullRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/ProgressIndicator.h"
#include "platform/Sprite.h"
#include "support/RenderTestSupport.h"
#include "support/TestScenes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Atomic because operator new is replaced for the whole program and may be called from any thread.
// The flag limits the count to the frames being measured.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

// Every plain form is replaced, so allocation and release always pair (sanitizers check).
namespace {
// Shared by all the operator new forms below. malloc(0) may return null, which the throwing forms
// would report as out of memory, so a request for 0 bytes asks for 1.
void* counted(std::size_t n) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
} // namespace

void* operator new(std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
// Storage from each form above comes from malloc, so each delete form hands it to free. The size
// argument of the sized forms is not needed for that.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace bw {
namespace {

TEST(SteadyFrame, DrawingAnUnchangedSceneAllocatesNothing) {
    auto assets = test::scratchDir();
    test::writeSceneAssets(assets);
    GraphicsContext g(std::make_unique<NullRenderer>(), test::folderResolver(assets));
    g.install();
    Rc<Node> root = test::spriteTransformScene();
    root->addChild(test::progressScene());
    root->addChild(test::cropAndFrameScene());
    root->addChild(BitmapLabel::create("AB C", "fonts/blocks.fnt"));
    if (*BULWARK_TEST_FONT) root->addChild(test::labelScene());
    Rc<ParticleSystem> particles = ParticleSystem::createWithFile("particles/burst.plist");
    ASSERT_TRUE(particles);
    // Advanced once and not again, so the particles stay the same through all the frames drawn
    // below.
    particles->advance(0.05f);
    root->addChild(particles);
    const DesignView view = DesignView::forWindow(1120, 720);
    for (int i = 0; i < 3; ++i) g.drawFrame(root.get(), view); // warm-up fills the buffers

    // Reset before counting is switched on, so the warm-up frames and scene building do not show
    // in the result.
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 5; ++i) {
        g.drawFrame(root.get(), view);
        g.pump();
    }
    // Switched off before the checks, which may allocate for their own messages.
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    // Guards against passing for the wrong reason: a frame that drew next to nothing would not
    // allocate either.
    EXPECT_GT(g.renderer().lastFrameStats().quads, 20);
}

} // namespace
} // namespace bw
