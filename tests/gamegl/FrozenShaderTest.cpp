/*
 * Opens a hidden window to get a real OpenGL ES context, then has the resource manager register
 * its frozen program and looks it up in the renderer.
 */
#include <gtest/gtest.h>

#include "data/GAMEResManage.h"
#include "platform/GLES2Renderer.h"
#include "platform/GameWindow.h"
#include "platform/GraphicsContext.h"
#include "platform/Files.h"

using namespace bw;

TEST(FrozenShader, ShippedSourceBuildsAgainstTheStandardVertexShader) {
    GameWindow window;
    GameWindow::Options o;
    o.hidden = true;
    o.width = 64;
    o.height = 64;
    ASSERT_TRUE(window.open(o));
    auto renderer = std::make_unique<GLES2Renderer>();
    ASSERT_TRUE(renderer->ok());
    GraphicsContext graphics(std::move(renderer), [](const std::string& n) { return Files::current().fullPath(n); });
    graphics.install();
    // Drops an instance left by an earlier test, so registration starts afresh with this renderer.
    GAMEResManage::deleteInstance();
    EXPECT_TRUE(GAMEResManage::getInstance()->registerFrozenProgram());
    EXPECT_NE(graphics.renderer().program(GAMEResManage::kFrozenProgram), nullptr);
    GAMEResManage::deleteInstance();
}
