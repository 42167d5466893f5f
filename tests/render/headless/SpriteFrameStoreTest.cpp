// Sprite sheets: the plist format the sheet generator writes, lookups by name and by sheet,
// and malformed input.
#include "platform/ImageCodec.h"
#include "platform/NullRenderer.h"
#include "platform/PlistFields.h"
#include "platform/SpriteFrameStore.h"
#include "platform/SpriteSheetListing.h"
#include "platform/TextureStore.h"
#include "support/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace bw {
namespace {

// The text is inserted as it stands, so a caller that wants an ampersand in a name writes the
// entity, and a broken rectangle goes through unchanged. The width and height in the rectangle are
// those of the upright frame, even when rotated is set.
std::string frameEntry(const std::string& name, const std::string& rect, bool rotated,
                       const std::string& offset = "{0,0}", const std::string& source = "") {
    std::string s = "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string>" +
                    "<key>offset</key><string>" + offset + "</string><key>rotated</key>" +
                    (rotated ? "<true/>" : "<false/>");
    // An empty source leaves the key out altogether, which lets a test check the fallback to the
    // frame's own size.
    if (!source.empty()) s += "<key>sourceSize</key><string>" + source + "</string>";
    s += "<key>sourceColorRect</key><string>{{0,0},{1,1}}</string></dict>";
    return s;
}

// The frames text is pasted in without checks, so the tests can slip in comments, line ends or
// entries that are no dictionaries. The page size of {64,32} matches the image that the fixture
// writes.
std::string sheet(const std::string& frames, const std::string& page, int format = 2) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>frames</key><dict>)" +
           frames + "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + page +
           "</string><key>size</key><string>{64,32}</string></dict></dict></plist>";
}

// Member order matters here: the texture store refers to the renderer and the folder, and the
// frame store refers to the texture store. Members are built from top to bottom and destroyed in
// reverse, so each outlives its users.
class SpriteFrameStoreTest : public ::testing::Test {
protected:
    std::filesystem::path dir = test::scratchDir();
    NullRenderer renderer;
    // A file that does not exist resolves to an empty string, which is how the stores learn that a
    // sheet or page is missing.
    TextureStore textures{renderer, [this](const std::string& name) {
                              auto p = dir / name;
                              return std::filesystem::exists(p) ? p.string() : std::string();
                          }};
    SpriteFrameStore frames{textures};

    void SetUp() override {
        std::filesystem::create_directories(dir / "images");
        auto px = test::quadrantPattern(64, 32);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its page.
        ASSERT_TRUE(ImageCodec::writePng((dir / "images/page.png").string(), 64, 32, px.data()));
    }
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before a store reads it. The images folder must exist already, because opening a file does
    // not create it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
};

TEST_F(SpriteFrameStoreTest, ReadsFramesWithTheirPageBesideTheSheet) {
    write("images/ui.plist", sheet(frameEntry("images/a.png", "{{0,0},{20,10}}", false, "{1,-2}", "{24,14}") +
                                       frameEntry("images/b.png", "{{30,2},{8,16}}", true),
                                   "page.png"));
    ASSERT_TRUE(frames.addSheet("images/ui.plist"));
    auto a = frames.find("images/a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->rect(), Rect(0, 0, 20, 10));
    EXPECT_EQ(a->offset(), Vec2(1, -2));
    EXPECT_EQ(a->originalSize(), Size(24, 14));
    EXPECT_FALSE(a->rotated());
    // The sheet names its page as page.png only. The lookup puts the sheet's folder in front, and
    // the texture store files the page under images/page.png.
    EXPECT_EQ(a->texture(), textures.find("images/page.png"));

    auto b = frames.find("images/b.png");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->rotated());
    EXPECT_EQ(b->originalSize(), Size(8, 16)); // no sourceSize: the frame's own
    TexRegion r = b->region();
    // Stored turned: 16 wide and 8 high in the page.
    EXPECT_FLOAT_EQ(r.u0, 30.0f / 64);
    // The upright 8 x 16 frame takes up 16 x 8 pixels from (30, 2) in the 64 x 32 page. Its right
    // edge is therefore 30 + 16 = 46 and its lower edge 2 + 8 = 10.
    EXPECT_FLOAT_EQ(r.u1, 46.0f / 64);
    EXPECT_FLOAT_EQ(r.v1, 10.0f / 32);

    EXPECT_TRUE(frames.hasSheet("images/ui.plist"));
    // The result is the number of frames dropped from the store. The store ends up empty even
    // though the local handles a and b still own their frames.
    EXPECT_EQ(frames.removeSheet("images/ui.plist"), 2u);
    EXPECT_EQ(frames.find("images/a.png"), nullptr);
    EXPECT_EQ(frames.size(), 0u);
}

TEST_F(SpriteFrameStoreTest, BadSheetsLogAndKeepWhatParses) {
    // ok is the result of addSheet, and framesAdded is what the store holds for the sheet
    // afterwards. They are separate because a sheet with one bad entry returns false and still
    // keeps its good ones.
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        size_t framesAdded;
        const char* logFragment;
    };
    // The page is 64 x 32. "huge" ends at 60 + 10 = 70, past the right edge. "tall" would fit
    // upright, as 25 + 4 = 29, but turned it is 10 high and ends at 35, so the bounds check must
    // use the turned size.
    const std::vector<Case> cases = {
        {"not xml", "garbage", false, 0, "\"frames\" dictionary"},
        {"format 3", sheet(frameEntry("x", "{{0,0},{1,1}}", false), "page.png", 3), false, 0, "format 3"},
        {"missing page", sheet(frameEntry("x", "{{0,0},{1,1}}", false), "nope.png"), false, 0, "does not load"},
        {"bad rect", sheet(frameEntry("good", "{{0,0},{4,4}}", false) + frameEntry("bad", "{{0,0},{4}", false),
                           "page.png"),
         false, 1, "\"bad\" has no valid"},
        {"outside page", sheet(frameEntry("huge", "{{60,0},{10,10}}", false), "page.png"), false, 0, "outside"},
        {"rotated outside", sheet(frameEntry("tall", "{{0,25},{10,4}}", true), "page.png"), false, 0, "outside"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Each case has a file name of its own, so no case can be answered by a sheet that was
        // read before.
        std::string name = "images/s" + std::to_string(i) + ".plist";
        write(name, c.text);
        test::LogCapture log;
        EXPECT_EQ(frames.addSheet(name), c.ok);
        EXPECT_TRUE(log.contains(c.logFragment));
        // Removing the sheet counts what was filed and also clears it away, so frame names such as
        // "x" can be used again by a later case.
        EXPECT_EQ(frames.removeSheet(name), c.framesAdded);
    }
    test::LogCapture log;
    EXPECT_FALSE(frames.addSheet("images/absent.plist"));
    EXPECT_TRUE(log.contains("cannot find \"images/absent.plist\""));
}

// Several sheets at once, some in the plain form and some only the plist reader reads: every
// frame is filed and a missing sheet is named.
TEST_F(SpriteFrameStoreTest, SheetsAddedTogetherKeepTheirFramesWhicheverReaderReadsThem) {
    write("images/plain.plist", sheet(frameEntry("p.png", "{{0,0},{4,4}}", false), "page.png"));
    // The comment inside the frames dictionary makes the direct scan step aside, so this sheet
    // reaches the property-list reader.
    write("images/commented.plist", sheet("<!-- by hand -->" + frameEntry("c.png", "{{4,0},{4,4}}", false), "page.png"));
    // The entity also needs the property-list reader, which decodes it: the frame is looked up
    // below as e&f.png.
    write("images/entity.plist", sheet(frameEntry("e&amp;f.png", "{{8,0},{4,4}}", true), "page.png"));
    test::LogCapture log;
    // One missing sheet makes the whole call return false, but it does not stop the others. The
    // sheet listed after the absent one is filed as well.
    EXPECT_FALSE(frames.addSheets({"images/plain.plist", "images/commented.plist", "images/absent.plist", "images/entity.plist"}));
    EXPECT_TRUE(log.contains("cannot find \"images/absent.plist\""));
    ASSERT_TRUE(frames.find("p.png"));
    ASSERT_TRUE(frames.find("c.png"));
    ASSERT_TRUE(frames.find("e&f.png"));
    EXPECT_EQ(frames.find("c.png")->rect(), Rect(4, 0, 4, 4));
    EXPECT_TRUE(frames.find("e&f.png")->rotated());
    EXPECT_EQ(frames.size(), 3u);
}

// The direct scan takes the plain form only; a sheet outside it is read by the property-list
// reader, and either way the listing is the same.
TEST(SpriteSheetListing, TheDirectScanAgreesWithThePlistReaderOrStepsAside) {
    // b.png is written before a.png on purpose, so that the name order of the listing can be told
    // apart from the order in the file.
    const std::string two = frameEntry("b.png", "{{0,0},{4,4}}", false, "{1,-1}", "{6,6}") +
                            frameEntry("a.png", "{{4,0},{4,4}}", true);
    struct Case {
        const char* what;
        std::string text;
        bool plain;  // the direct scan reads it
    };
    // A false in the last column does not mean that the sheet is bad. Comments, entities, accented
    // names and repeated names are left to the general reader, since the direct scan must give the
    // same answer or none.
    const std::vector<Case> cases = {
        {"as generated", sheet(two, "page.png"), true},
        {"no prolog", "<plist version=\"1.0\"><dict><key>frames</key><dict>" + two + "</dict></dict></plist>", true},
        {"entry that is no dictionary", sheet(two + "<key>c.png</key><string>{{0,0},{1,1}}</string>", "page.png"), true},
        {"page name not a string",
         "<plist><dict><key>frames</key><dict>" + two +
             "</dict><key>metadata</key><dict><key>textureFileName</key><integer>4</integer></dict></dict></plist>",
         true},
        {"frame given as a number",
         sheet("<key>n.png</key><dict><key>frame</key><integer>7</integer></dict>", "page.png"), true},
        {"comment", sheet("<!-- x -->" + two, "page.png"), false},
        {"entity in a name", sheet(frameEntry("a&amp;b.png", "{{0,0},{4,4}}", false), "page.png"), false},
        {"carriage returns", sheet(two + "\r\n", "page.png"), false},
        {"accented name", sheet(frameEntry("d\xc3\xa9.png", "{{0,0},{4,4}}", false), "page.png"), false},
        {"name given twice", sheet(two + frameEntry("a.png", "{{8,0},{4,4}}", false), "page.png"), false},
        {"rotated as a number",
         sheet("<key>r.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>rotated</key>"
               "<integer>1</integer></dict>",
               "page.png"),
         false},
        {"format as a real", "<plist><dict><key>frames</key><dict>" + two +
                                 "</dict><key>metadata</key><dict><key>format</key><real>2.0</real></dict></dict></plist>",
         false},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", false},
        {"not a plist", "garbage", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<SpriteSheetListing> general = SpriteSheetListing::fromDict(plistfields::parseDict(c.text));
        const std::optional<SpriteSheetListing> scanned = SpriteSheetListing::scanPlain(c.text);
        EXPECT_EQ(scanned.has_value(), c.plain);
        if (scanned) {
            // Both sides are optionals, so this also fails if the scan accepts a text for which
            // the general reader gives no listing.
            EXPECT_EQ(scanned, general);
        }
        // read is checked for every case, so its result may not depend on which of the two readers
        // did the work.
        EXPECT_EQ(SpriteSheetListing::read(c.text), general);
    }
    // The listing is in name order whatever the file's order.
    std::optional<SpriteSheetListing> read = SpriteSheetListing::read(sheet(two, "page.png"));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->frames.size(), 2u);
    EXPECT_EQ(read->frames[0].name, "a.png");
    EXPECT_TRUE(read->frames[0].rotated);
    // Offsets and sizes stay in the listing as the text found in the file; they are not yet parsed
    // into numbers.
    EXPECT_EQ(read->frames[1].offset, "{1,-1}");
    EXPECT_EQ(read->frames[1].sourceSize, "{6,6}");
    EXPECT_EQ(read->textureFileName, "page.png");
}

// The local handle held keeps its frame in use through the purge. "whole" is owned by the store
// alone, because the handle that find returned is gone by the end of its statement.
TEST_F(SpriteFrameStoreTest, AddFindRemoveAndPurgeByName) {
    auto page = textures.load("images/page.png");
    frames.add("whole", SpriteFrame::fromTexture(page));
    auto held = SpriteFrame::create(page, Rect(1, 1, 2, 2));
    frames.add("held", held, "manual");
    EXPECT_EQ(frames.find("held"), held);
    EXPECT_EQ(frames.find("whole")->rect(), Rect(0, 0, 64, 32));
    EXPECT_EQ(frames.purgeUnused(), 1u); // "whole" had no other owner
    EXPECT_TRUE(frames.remove("held"));
    // Removing a name that is no longer there is no error; the result just says that nothing was
    // removed.
    EXPECT_FALSE(frames.remove("held"));
}

// After a purge a sheet may be known but incomplete. Adding it again must then read the file once
// more instead of returning early because the name is already listed.
TEST_F(SpriteFrameStoreTest, ASheetThatLostFramesToAPurgeIsReadAgain) {
    write("images/ui.plist", sheet(frameEntry("images/a.png", "{{0,0},{20,10}}", false) +
                                       frameEntry("images/b.png", "{{30,2},{8,16}}", false),
                                   "page.png"));
    ASSERT_TRUE(frames.addSheet("images/ui.plist"));
    SpriteFramePtr inUse = frames.find("images/a.png");  // a sprite of the screen still shown
    // Only b.png goes, since inUse still owns a.png.
    EXPECT_EQ(frames.purgeUnused(), 1u);
    EXPECT_EQ(frames.find("images/b.png"), nullptr);
    // The next screen lists the same sheet: the frame it needs comes back.
    ASSERT_TRUE(frames.addSheet("images/ui.plist"));
    EXPECT_NE(frames.find("images/b.png"), nullptr);
    EXPECT_NE(frames.find("images/a.png"), nullptr);
    // Two frames, not three: reading the sheet again did not file a.png a second time.
    EXPECT_EQ(frames.removeSheet("images/ui.plist"), 2u);
}

TEST(PlistFields, BracesForms) {
    using namespace plistfields;
    Rect r;
    EXPECT_TRUE(parseRect("{{1,2},{3,4}}", r));
    EXPECT_EQ(r, Rect(1, 2, 3, 4));
    // Spaces around braces, commas and numbers are accepted, as are signs and fractions.
    EXPECT_TRUE(parseRect("{ {-1.5, 2}, {3 ,4} }", r));
    EXPECT_EQ(r, Rect(-1.5f, 2, 3, 4));
    Vec2 v;
    EXPECT_TRUE(parseVec2("{3,-7}", v));
    EXPECT_EQ(v, Vec2(3, -7));
    // The bad forms cover empty text, a missing or extra brace, letters, and too few or too many
    // numbers. A failed parse must leave the output as it was, so a caller's default survives; the
    // 9s make any partial write visible.
    for (const char* bad : {"", "{1,2", "{1,2}}", "{a,b}", "{1,2,3}", "{{1,2},{3}}"}) {
        Rect untouched(9, 9, 9, 9);
        EXPECT_FALSE(parseRect(bad, untouched)) << bad;
        EXPECT_EQ(untouched, Rect(9, 9, 9, 9));
    }
    EXPECT_FALSE(parseVec2("{1}", v));
}

} // namespace
} // namespace bw
