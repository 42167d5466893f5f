/*
 * Feeds JSON text straight to LayoutParser::parse and checks both the returned definition and the
 * log. A fault in the document as a whole gives null, while a fault in one field, key or element
 * is logged and the rest is kept. The fixture collects the log lines that the tests search for
 * fragments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/ui/LayoutParser.h"

using namespace bw;

namespace {

struct ParserTest : ::testing::Test {
    std::vector<std::string> lines;
    void SetUp() override {
        // The sink is global and refers to this fixture, so it must be gone before the fixture is.
        // TearDown sees to that even when an ASSERT ends a test early.
        Log::setSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override { Log::setSink(nullptr); }
    // Looks through all lines gathered since the last clear, so the order of the messages does not
    // matter.
    bool logged(const std::string& fragment) const {
        for (const auto& l : lines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }
};

} // namespace

TEST_F(ParserTest, FilesThatAreNotLayoutsGiveNullAndSayWhy) {
    struct Case {
        const char* json;
        const char* line;
    };
    // The second text lacks its last closing brace. The last one has a usable root, so the format
    // value alone rejects it; the other tests leave "format" out and still parse.
    const Case cases[] = {
        {"", "not valid JSON at offset 0"},
        {"{\"root\": {\"type\": \"Node\"}", "not valid JSON"},
        {"[1, 2]", "the file is not a JSON object"},
        {"{\"root\": 3}", "no \"root\" element object"},
        {"{\"sheets\": []}", "no \"root\" element object"},
        {"{\"format\": \"other\", \"root\": {}}", "\"format\" is not \"bulwark-layout\""},
    };
    for (const auto& c : cases) {
        lines.clear();
        SCOPED_TRACE(c.json);
        EXPECT_FALSE(LayoutParser::parse(c.json, "bad.json"));
        // One fault gives exactly one line, and the checks below index lines[0].
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("layout \"bad.json\": "), std::string::npos) << lines[0];
        EXPECT_TRUE(logged(c.line)) << lines[0];
    }
}

TEST_F(ParserTest, BadFieldsWarnAndKeepTheirDefaults) {
    auto doc = LayoutParser::parse(R"({"root": {"type": "Widget", "opacity": 900, "position": "left",
        "scale": [2, 3], "color": "#ff8000", "children": [5, {"type": "Button", "name": "b", "tag": 1.5,
        "anchor": [1], "normal": 7, "layout": {"left": 4, "middle": 2, "top": "x"}}]}})",
                                   "fields.json");
    ASSERT_TRUE(doc);
    const LayoutElementDef& root = doc->root;
    // An unknown type falls back to a plain node, and its fields and children are still read.
    EXPECT_EQ(root.type, LayoutElementDef::Type::Node);
    EXPECT_EQ(root.opacity, 255);
    EXPECT_EQ(root.position, Vec2(0, 0));
    EXPECT_EQ(root.scaleX, 2);
    EXPECT_EQ(root.scaleY, 3);
    // Two hex digits to a channel: ff is 255, 80 is 128 and 00 is 0.
    EXPECT_EQ(root.color, (Color3{255, 128, 0}));
    // The 5 is dropped, so the button moves up from index 1 to index 0.
    ASSERT_EQ(root.children.size(), 1u);
    const LayoutElementDef& b = root.children[0];
    // 1.5 is not cut down to 1; the tag stays at -1, its unset value.
    EXPECT_EQ(b.tag, -1);
    EXPECT_EQ(b.anchor, Vec2(0.5f, 0.5f));  // a button's default
    EXPECT_TRUE(b.normal.empty());
    // Rules are judged one by one: "left" survives although its neighbours are unknown or
    // malformed. An unset rule is empty, which is not the same as 0.
    ASSERT_TRUE(b.rules.left);
    EXPECT_EQ(*b.rules.left, 4);
    EXPECT_FALSE(b.rules.top);
    for (const char* fragment :
         {"unknown type \"Widget\"", "\"opacity\" is not an integer 0-255", "\"position\" is not [x, y]",
          "root/children[0]: not an element object", "\"tag\" is not an integer", "unknown layout rule \"middle\"",
          "layout rule \"top\" is not a number", "\"normal\" is not a frame name"})
        EXPECT_TRUE(logged(fragment)) << fragment;
}

TEST_F(ParserTest, DeepNestingIsCutOffInsteadOfOverflowingTheStack) {
    // A level adds two brackets, an object and its children array, so depth 200 gives 401 with the
    // outer object.
    auto nested = [](int depth) {
        std::string json = "{\"root\": ";
        for (int i = 0; i < depth; ++i) json += "{\"type\": \"Node\", \"children\": [";
        for (int i = 0; i < depth; ++i) json += "]}";
        return json + "}";
    };
    // There are two limits. Too many brackets reject the whole text, while elements nested too
    // deeply are cut off and the document is kept.
    EXPECT_FALSE(LayoutParser::parse(nested(5000), "deeper.json"));
    EXPECT_TRUE(logged("layout \"deeper.json\": brackets nested more than"));
    auto doc = LayoutParser::parse(nested(200), "deep.json");
    ASSERT_TRUE(doc);
    int levels = 0;
    // Counts the steps below the root. Uncut, 200 nested elements would give 199, so reaching
    // kMaxDepth shows that the root itself is not counted.
    for (const LayoutElementDef* e = &doc->root; !e->children.empty(); e = &e->children[0]) ++levels;
    EXPECT_EQ(levels, LayoutParser::kMaxDepth);
    EXPECT_TRUE(logged("elements nested too deeply"));
}

TEST_F(ParserTest, TimelineIsNormalisedAndCheckedOnLoad) {
    auto doc = LayoutParser::parse(R"({"root": {"type": "Node"}, "timeline": {"fps": 30, "duration": 5,
        "animations": [{"name": "a", "start": 0, "end": 8}, {"name": "b", "start": 9, "end": 3},
                       {"name": "a", "start": 1, "end": 2}, {"name": "c", "start": 2, "end": 2}],
        "events": [{"frame": 4, "name": "x"}, {"frame": 1, "name": "y"}, {"frame": 4, "name": "z"}, {"frame": -1, "name": "w"}],
        "tracks": [
          {"target": "n", "property": "position", "keys": [{"frame": 8, "value": [8, 0]}, {"frame": 0, "value": [0, 0]},
                                                          {"frame": 8, "value": [9, 0]}, {"frame": 3, "value": "bad"}]},
          {"target": "n", "property": "size", "keys": []},
          {"target": "n", "property": "frame", "keys": [{"frame": 0, "value": {"file": "a.png"}, "interp": "linear"}]}
        ]}})",
                                   "tl.json");
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->timeline);
    const TimelineDef& tl = *doc->timeline;
    EXPECT_EQ(tl.fps, 30);
    EXPECT_EQ(tl.duration, 8);  // stretched to the last key
    // The "size" track has no keys and is dropped, so the "frame" track moves from index 2 to
    // index 1.
    ASSERT_EQ(tl.tracks.size(), 2u);
    const auto& keys = tl.tracks[0].keys;
    // Of the four keys, the malformed one at frame 3 is dropped and the two at frame 8 become one;
    // the rest are sorted by frame.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].frame, 0);
    EXPECT_EQ(keys[1].frame, 8);
    EXPECT_EQ(keys[1].a, 9);  // the later of two keys on one frame
    EXPECT_EQ(tl.tracks[1].keys[0].interp, TimelineDef::Interp::Step);  // pictures never blend
    EXPECT_TRUE(tl.tracks[1].keys[0].textIsFile);
    std::vector<std::string> eventOrder;
    for (const auto& e : tl.events) eventOrder.push_back(e.name);
    // Sorted by frame, with x and z on frame 4 kept in file order; w is dropped for its negative
    // frame.
    EXPECT_EQ(eventOrder, (std::vector<std::string>{"y", "x", "z"}));
    // b ends before it starts and the second a repeats a name, so both go. c starts and ends on
    // frame 2, which is allowed.
    ASSERT_EQ(tl.animations.size(), 2u);
    EXPECT_EQ(tl.animations[0].name, "a");
    EXPECT_EQ(tl.animations[0].end, 8);
    EXPECT_EQ(tl.animations[1].name, "c");
    // The indexes in these messages are positions in the file, not in the lists left after
    // dropping and sorting.
    for (const char* fragment : {"\"duration\" is shorter", "a second animation of the same name",
                                 "\"start\" <= \"end\"", "events[3]", "keys[3]", "tracks[1]"})
        EXPECT_TRUE(logged(fragment)) << fragment;
}
