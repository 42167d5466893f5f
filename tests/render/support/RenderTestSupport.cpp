/*
 * Draws scenes into a hidden window, reads the pixels back and compares them with stored golden
 * images, and supplies the files, patterns and log capture that the tests share. A rendering test
 * makes an OffscreenGL, passes a node to drawAndRead and gives the bytes to expectMatchesGolden,
 * which relies on compareImages. Setup that fails shows up as an empty pixel vector, which the
 * golden check then rejects by its size. LogCapture takes over the program-wide log sink for as
 * long as it lives.
 */
#include "support/RenderTestSupport.h"

#include "support/Goldens.h"

#include "platform/ImageCodec.h"

#include <SDL.h>

#include <cstdlib>
#include <sstream>

namespace bw::test {

TextureStore::Resolver folderResolver(const std::filesystem::path& folder) {
    // The folder is captured by value, so the resolver can outlive the argument it was made from.
    return [folder](const std::string& name) {
        // With an error code, a path that cannot be examined counts as not found instead of
        // throwing. Folders give an empty string too.
        std::error_code ec;
        auto p = folder / name;
        return std::filesystem::is_regular_file(p, ec) ? p.string() : std::string();
    };
}

OffscreenGL::OffscreenGL(int width, int height, std::filesystem::path assets) : m_width(width), m_height(height) {
    // Set before the window opens, because SDL reads the variable when its video part starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameWindow::Options o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.resizable = false;
    o.vsync = false;
    // Leaves m_graphics empty, and drawAndRead then returns no pixels.
    if (!m_window.open(o)) return;
    auto renderer = std::make_unique<GLES2Renderer>();
    // Tests draw through the batched path the GPU takes, even on a software rasteriser.
    renderer->setTextureSlotLimit(Renderer::kMaxTextureSlots);
    // A plain pointer taken before the move. m_graphics owns the renderer from the next line on,
    // so this one is valid only as long as m_graphics is.
    m_renderer = renderer.get();
    m_graphics = std::make_unique<GraphicsContext>(std::move(renderer), folderResolver(assets));
    m_graphics->install();
}

OffscreenGL::~OffscreenGL() {
    // The renderer is destroyed while the window is still open, since releasing GL objects needs a
    // live context.
    m_graphics.reset();
    m_renderer = nullptr;
    m_window.close();
}

std::vector<uint8_t> OffscreenGL::drawAndRead(Node* root, Color4 clear) {
    if (!m_graphics) return {};
    m_graphics->drawFrame(root, view(), clear);
    return readFrame();
}

std::vector<uint8_t> OffscreenGL::readFrame() {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!m_renderer || !m_renderer->readPixels(w, h, rgba)) return {};
    return rgba;
}

// A pixel's difference is the largest of its red, green and blue differences, and alpha is
// ignored. For (10,20,30) against (12,20,25) that is 5, which counts as differing at tolerance 4
// but not at 5.
ImageDiff compareImages(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    ImageDiff d;
    // Buffers of unequal length count as wholly different, by the larger one's pixels. Only
    // lengths are compared, so 4 by 2 against 2 by 4 passes here, and callers must check the
    // dimensions themselves.
    if (a.size() != b.size()) {
        d.differing = int(std::max(a.size(), b.size()) / 4);
        d.maxDelta = 255;
        return d;
    }
    long long total = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[i + c]) - int(b[i + c])));
        total += worst;
        d.maxDelta = std::max(d.maxDelta, worst);
        if (worst > tolerance) ++d.differing;
    }
    d.meanDelta = a.empty() ? 0 : double(total) / double(a.size() / 4);
    return d;
}

void expectMatchesGolden(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba,
                         int tolerance, int allowedPixels) {
    // Comes before the update branch, so a failed read-back cannot overwrite a golden with an
    // empty picture.
    ASSERT_EQ(rgba.size(), size_t(width) * height * 4) << "no frame read back for " << name;
    const std::filesystem::path golden = std::filesystem::path(BULWARK_RENDER_FIXTURES) / (name + ".png");
    if (goldensUpdateWanted()) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(ImageCodec::writePng(golden.string(), width, height, rgba.data()));
        std::cout << "[ golden ] rewrote " << golden.filename().string() << "\n";
        return;
    }
    ImageData expected;
    std::string error;
    ASSERT_TRUE(ImageCodec::decodeFile(golden.string(), expected, error, false))
        << "missing golden " << golden.filename().string() << " (" << error
        << "); run with BULWARK_UPDATE_GOLDENS=1 to create it";
    ASSERT_EQ(expected.width, width);
    ASSERT_EQ(expected.height, height);
    ImageDiff d = compareImages(rgba, expected.pixels, tolerance);
    if (d.differing > allowedPixels) {
        std::filesystem::create_directories(BULWARK_RENDER_OUTPUT);
        const std::string actual = std::string(BULWARK_RENDER_OUTPUT) + "/" + name + ".actual.png";
        ImageCodec::writePng(actual, width, height, rgba.data());
        ADD_FAILURE() << name << ": " << d.differing << " pixels differ by more than " << tolerance
                      << " (max " << d.maxDelta << ", mean " << d.meanDelta << "); actual image in " << actual;
    }
}

// The process id and test name keep parallel runs apart. Each call empties the folder first, so a
// second call in the same test deletes what was written after the first.
std::filesystem::path scratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = info ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
    // Names of parameterised tests contain slashes, which would otherwise create nested folders.
    for (char& c : leaf)
        if (c == '/') c = '_';
    auto dir = std::filesystem::temp_directory_path() / ("bulwark-render-" + std::to_string(getpid())) / leaf;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<uint8_t> quadrantPattern(int width, int height) {
    std::vector<uint8_t> px(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &px[(size_t(y) * width + x) * 4];
            // Halves are rounded down, so with an odd size the extra column or row goes to the
            // right or bottom: at width 5, columns 0 and 1 are left and 2 to 4 are right.
            const bool right = x >= width / 2, bottom = y >= height / 2;
            uint8_t r = 0, g = 0, b = 0;
            if (!right && !bottom) r = 255;
            else if (right && !bottom) g = 255;
            else if (!right && bottom) b = 255;
            else r = g = b = 255;
            p[0] = r; p[1] = g; p[2] = b; p[3] = 255;
        }
    }
    return px;
}

LogCapture::LogCapture() {
    // The sink keeps a pointer to this object, so it must not move while capturing. A second
    // capture replaces the first one's sink, and the end of either clears it, so captures should
    // not overlap.
    Log::setSink([this](LogLevel, const std::string& line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    });
}

LogCapture::~LogCapture() { Log::setSink(nullptr); }

std::vector<std::string> LogCapture::lines() const {
    // Lines can arrive from other threads, so the list is copied under the lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

// The fragment has to lie within a single logged line, as lines are not joined for the search.
bool LogCapture::contains(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& l : m_lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace bw::test
