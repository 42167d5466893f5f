// Feeds arbitrary bytes to the BMFont reader, then lays out and draws text with what it read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/BitmapLabel.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/NullRenderer.h"
#include "platform/TextureStore.h"

namespace {
std::string g_page;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    g_page = (std::filesystem::temp_directory_path() / "bulwark-fuzz-font-page.png").string();
    std::vector<uint8_t> px(32 * 32 * 4, 255);
    bw::ImageCodec::writePng(g_page, 32, 32, px.data());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bw::NullRenderer renderer;
    static bw::TextureStore textures(renderer, [](const std::string&) { return g_page; });
    const std::string text(reinterpret_cast<const char*>(data), size);
    bw::Rc<bw::BitmapFont> font = bw::BitmapFont::parse(text, "fonts/fuzz.fnt", textures);
    if (!font) return 0;
    // The input doubles as the string to show, wrapped at a narrow width.
    auto label = bw::BitmapLabel::create(text.substr(0, 200), font, 40, bw::HAlign::Center);
    renderer.beginFrame(bw::DesignView::identity(64, 64));
    label->visit(renderer, bw::Affine::identity());
    renderer.endFrame();
    return 0;
}
