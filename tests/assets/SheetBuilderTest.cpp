// The sheet packer and writer: trimmed frames keep their place through the offset, untrimmed
// frames keep their whole square, packed rectangles never overlap, and the page pixels are the
// drawn ones (straight alpha).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <iterator>
#include <random>
#include <vector>

#include "artkit/Canvas.h"
#include "artkit/SkylinePacker.h"
#include "artkit/SpriteSheetBuilder.h"
#include "artkit/SpriteSheetReader.h"

namespace {

namespace fs = std::filesystem;
using namespace bw::art;

// Gives each test a scratch folder path. `SetUp` clears the path but does not create the folder,
// so tests that write files without the builder call `create_directories` themselves.
class SheetBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest runs each case in its own process, possibly in parallel: the pid keeps folders apart
        m_dir = fs::temp_directory_path() / ("bulwark_sheet_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Returns a pointer into `info.frames`, valid only while that `SheetInfo` lives unchanged, or
    // null when no frame has the name.
    const SheetFrameInfo* find(const SheetInfo& info, const std::string& name) {
        for (const auto& f : info.frames)
            if (f.name == name) return &f;
        return nullptr;
    }
    fs::path m_dir;
};

// Captures by value, so the drawer can still be run after the caller's numbers are gone. The fill
// is opaque red, which the pixel check further down relies on.
auto rectDrawer(double x, double y, double w, double h) {
    return [=](cairo_t* cr) {
        cairo_set_source_rgba(cr, 1, 0, 0, 1);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    };
}

// Writes a sheet, reads it back and works out from each frame's offset where its drawing must have
// been.
TEST_F(SheetBuilderTest, TrimmedFramesKeepTheirPlaceThroughTheOffset) {
    struct Case {
        const char* name;
        int x, y, w, h; // drawn rectangle inside a 40 x 30 source
    };
    // An offset is measured between centres, so an odd difference of margins would give half a
    // pixel. "odd.png" has 5 and 24 at its sides, a difference of 19, so its rectangle may be 12
    // wide instead of 11. "corner.png" touches the left edge and can only grow to the right.
    const Case cases[] = {
        {"even.png", 5, 4, 10, 6},   // margins 5/25 and 4/20: no widening needed
        {"odd.png", 5, 4, 11, 7},    // odd margin differences: widened by one pixel
        {"corner.png", 0, 0, 3, 3},  // touching the top-left edge
        {"full.png", 0, 0, 40, 30},  // nothing to trim
    };
    SpriteSheetBuilder builder("sheet/test");
    for (const Case& c : cases) builder.add(c.name, 40, 30, rectDrawer(c.x, c.y, c.w, c.h));
    // Nothing is drawn, so trimming has no edge to go by. The frame must still be listed with a
    // width above zero and its full source size.
    builder.add("empty.png", 40, 30, [](cairo_t*) {});
    std::string error;
    ASSERT_TRUE(builder.write(m_dir, &error)) << error;
    SheetInfo info;
    ASSERT_TRUE(SpriteSheetReader::read(m_dir / "sheet/test.plist", &info, &error)) << error;
    // The sheet's name holds a folder, but the property list names its picture without it, as the
    // two files lie side by side.
    EXPECT_EQ(info.textureFileName, "test.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetFrameInfo* f = find(info, c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->sourceW, 40);
        EXPECT_EQ(f->sourceH, 30);
        // the trimmed rectangle covers the drawing and at most one extra pixel per axis
        EXPECT_LE(f->colorX, c.x);
        EXPECT_LE(f->colorY, c.y);
        EXPECT_GE(f->colorX + f->colorW, c.x + c.w);
        EXPECT_GE(f->colorY + f->colorH, c.y + c.h);
        EXPECT_LE(f->colorW, c.w + 1);
        EXPECT_LE(f->colorH, c.h + 1);
        // placing the trimmed rectangle by the offset puts it back where it was drawn
        EXPECT_EQ(40 / 2.0 + f->offsetX - f->w / 2.0, f->colorX);
        // The offset's y points up while rows count down, hence the minus. "even.png" has its
        // centre at row 4 + 3 = 7 against 15 for the source, so its offset is 8 and 15 - 8 - 3 = 4
        // gives back the top row.
        EXPECT_EQ(30 / 2.0 - f->offsetY - f->h / 2.0, f->colorY);
    }
    const SheetFrameInfo* empty = find(info, "empty.png");
    ASSERT_NE(empty, nullptr);
    EXPECT_GT(empty->w, 0);
    EXPECT_EQ(empty->sourceW, 40);

    // The page holds the drawn pixels at the frame rectangles (opaque red, straight alpha).
    cairo_surface_t* page = cairo_image_surface_create_from_png((m_dir / "sheet/test.png").string().c_str());
    ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
    const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(page));
    // Cairo gives the stride in bytes, and rows may be padded, so it is divided by 4 to step
    // through 32-bit pixels.
    const int stride = cairo_image_surface_get_stride(page) / 4;
    const SheetFrameInfo* even = find(info, "even.png");
    // Cairo packs a pixel as alpha, red, green, blue from the top byte down, so this is opaque
    // red. Two pixels in from the corner is well inside the 10 x 6 drawing.
    EXPECT_EQ(px[(even->y + 2) * stride + even->x + 2], 0xFFFF0000u);
    // Looks two pixels outside the corner, so it needs the packer to leave at least that much room
    // above and to the left of the frame.
    EXPECT_EQ(px[(even->y - 2) * stride + even->x - 2] >> 24, 0u) << "padding stays clear";
    cairo_surface_destroy(page);
}

// The last argument of `add` turns trimming off: a 4 x 4 dot still fills a 64 x 64 frame, with no
// offset.
TEST_F(SheetBuilderTest, UntrimmedFramesKeepTheWholeSquare) {
    SpriteSheetBuilder builder("untrimmed");
    builder.add("dot.png", 64, 64, rectDrawer(30, 30, 4, 4), false);
    std::string error;
    ASSERT_TRUE(builder.write(m_dir, &error)) << error;
    SheetInfo info;
    ASSERT_TRUE(SpriteSheetReader::read(m_dir / "untrimmed.plist", &info, &error)) << error;
    ASSERT_EQ(info.frames.size(), 1u);
    const SheetFrameInfo& f = info.frames[0];
    EXPECT_EQ(f.w, 64);
    EXPECT_EQ(f.h, 64);
    EXPECT_EQ(f.offsetX, 0);
    EXPECT_EQ(f.offsetY, 0);
    EXPECT_EQ(f.colorX, 0);
}

// The second builder argument limits the page to 256, so a 300 x 300 frame fits nowhere. The error
// must name the sheet, and no property list may be left behind.
TEST_F(SheetBuilderTest, FramesTooLargeForAnyPageAreReported) {
    SpriteSheetBuilder builder("huge", 256);
    builder.add("big.png", 300, 300, rectDrawer(0, 0, 300, 300));
    std::string error;
    EXPECT_FALSE(builder.write(m_dir, &error));
    EXPECT_NE(error.find("huge"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_dir / "huge.plist"));
}

TEST_F(SheetBuilderTest, PngsKeepAlphaAndRoundTripTheirPixels) {
    // An opaque picture still gets an alpha channel; translucent pixels come back within rounding.
    Canvas opaque(8, 4);
    cairo_set_source_rgb(opaque.cr(), 0.2, 0.4, 0.6);
    cairo_paint(opaque.cr());
    Canvas translucent(16, 16);
    // One column for each alpha step from 0 to 15/15, so the round trip covers fully clear,
    // translucent and opaque pixels.
    for (int i = 0; i < 16; ++i) {
        cairo_set_source_rgba(translucent.cr(), 1.0, 0.5, 0.25, i / 15.0);
        cairo_rectangle(translucent.cr(), i, 0, 1, 16);
        cairo_fill(translucent.cr());
    }
    fs::create_directories(m_dir);
    std::string error;
    ASSERT_TRUE(opaque.writePng((m_dir / "opaque.png").string(), &error)) << error;
    ASSERT_TRUE(translucent.writePng((m_dir / "translucent.png").string(), &error)) << error;

    std::ifstream in(m_dir / "opaque.png", std::ios::binary);
    // A PNG starts with 8 signature bytes, then 4 of length, 4 of type, 4 of width and 4 of
    // height, which puts the bit depth at byte 24 and the colour type at byte 25.
    std::vector<unsigned char> head(26);
    in.read(reinterpret_cast<char*>(head.data()), 26);
    EXPECT_EQ(head[24], 8) << "bit depth";
    EXPECT_EQ(head[25], 6) << "colour type RGBA";

    cairo_surface_t* back = cairo_image_surface_create_from_png((m_dir / "translucent.png").string().c_str());
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    const auto* got = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(back));
    const int gotStride = cairo_image_surface_get_stride(back) / 4;
    // Every row holds the same colours, so one row is enough.
    for (int x = 0; x < 16; ++x) {
        const std::uint32_t want = translucent.pixel(x, 7), have = got[7 * gotStride + x];
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((want >> shift) & 0xFF), b = static_cast<int>((have >> shift) & 0xFF);
            // Cairo holds colour multiplied by alpha while PNG stores it straight. Converting
            // there and back rounds, so each channel may be off by one.
            EXPECT_LE(std::abs(a - b), 1) << "column " << x << " channel " << shift / 8;
        }
    }
    cairo_surface_destroy(back);

    // Same pixels, same bytes; a path that cannot be written is an error, not a crash.
    ASSERT_TRUE(translucent.writePng((m_dir / "again.png").string(), &error)) << error;
    auto bytes = [](const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    EXPECT_EQ(bytes(m_dir / "translucent.png"), bytes(m_dir / "again.png"));
    error.clear();
    // The parent folder does not exist and `writePng` is expected to report that, not to create
    // it.
    EXPECT_FALSE(translucent.writePng((m_dir / "no-such-folder" / "x.png").string(), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST_F(SheetBuilderTest, ReaderRefusesMalformedSheets) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    const std::string meta = "<key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>"
                             "<string>{64,64}</string><key>textureFileName</key><string>p.png</string></dict>";
    // Only the rectangle varies and the other keys stay sound, so a refusal in the rectangle cases
    // comes from the rectangle itself.
    auto frame = [](const std::string& rect) {
        return "<key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
               "<key>sourceColorRect</key><string>{{0,0},{8,8}}</string><key>sourceSize</key><string>{8,8}</string></dict></dict>";
    };
    struct Case {
        const char* what;
        std::string text;
    };
    // The cases go from text that is no property list, through a wrong root and a missing section,
    // to bad numbers. 1e300 is a well-formed number but far outside what an int can hold.
    const Case cases[] = {
        {"not a property list", "hello"},
        {"array root", head + "<array/></plist>"},
        {"no metadata", head + "<dict>" + frame("{{0,0},{8,8}}") + "</dict></plist>"},
        {"rectangle with three numbers", head + "<dict>" + frame("{{0,0},{8}}") + meta + "</dict></plist>"},
        {"rectangle with words", head + "<dict>" + frame("{{a,b},{c,d}}") + meta + "</dict></plist>"},
        {"absurd numbers", head + "<dict>" + frame("{{0,0},{1e300,8}}") + meta + "</dict></plist>"},
    };
    fs::create_directories(m_dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = m_dir / "bad.plist";
        // The unnamed stream is closed at the end of this statement, so the reader finds the whole
        // text on disk. Truncating removes what the previous case wrote.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        SheetInfo info;
        std::string error;
        EXPECT_FALSE(SpriteSheetReader::read(file, &info, &error));
        EXPECT_FALSE(error.empty());
    }
    // The same document with a sound rectangle reads.
    std::ofstream(m_dir / "good.plist", std::ios::binary | std::ios::trunc)
        << head + "<dict>" + frame("{{0,0},{8,8}}") + meta + "</dict></plist>";
    SheetInfo info;
    std::string error;
    // The counterpart to the refusals: it shows that the shared pieces of the document are
    // accepted, so the cases above fail for their own defect.
    ASSERT_TRUE(SpriteSheetReader::read(m_dir / "good.plist", &info, &error)) << error;
    ASSERT_EQ(info.frames.size(), 1u);
    EXPECT_EQ(info.frames[0].w, 8);
    EXPECT_FALSE(SpriteSheetReader::read(m_dir / "missing.plist", &info, &error));
}

TEST(SkylinePacker, PlacesRectanglesInsideThePageWithoutOverlap) {
    // A fixed seed gives the same sizes on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> side(1, 70);
    SkylinePacker packer(512, 512);
    struct R {
        int x, y, w, h;
    };
    std::vector<R> placed;
    int refused = 0;
    // The mean side is 35.5, so 400 rectangles ask for about 504,000 pixels of the page's 262,144.
    // Some must therefore be refused.
    for (int i = 0; i < 400; ++i) {
        const int w = side(rng), h = side(rng);
        auto spot = packer.insert(w, h);
        if (!spot) {
            ++refused;
            // Goes on after a refusal, because a smaller rectangle may still find a gap.
            continue;
        }
        placed.push_back({spot->x, spot->y, w, h});
    }
    EXPECT_GT(placed.size(), 100u);
    EXPECT_GT(refused, 0) << "the page fills up";
    for (size_t i = 0; i < placed.size(); ++i) {
        const R& a = placed[i];
        ASSERT_GE(a.x, 0);
        ASSERT_GE(a.y, 0);
        ASSERT_LE(a.x + a.w, 512);
        ASSERT_LE(a.y + a.h, 512);
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const R& b = placed[j];
            // Two rectangles overlap when their spans cross on both axes. The comparisons are
            // strict, so sharing an edge is allowed: one ending at x = 10 and one starting there
            // do not collide.
            ASSERT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) << i << " and " << j;
        }
    }
    // A rectangle without width is refused and not placed for nothing, and so is one a single
    // pixel wider than an empty page.
    EXPECT_FALSE(packer.insert(0, 5).has_value());
    EXPECT_FALSE(SkylinePacker(64, 64).insert(65, 1).has_value());
}

} // namespace
