/*
 * Checks the plist code in both directions: values to XML and back, binary lists to values, and
 * both kinds through files. Well-formed binary comes from libplist by way of binaryOf, while
 * binaryList and arrayOf lay out the bytes by hand, so that references can form cycles, share
 * objects or point nowhere. Malformed XML is composed with wrap and nested. The log is shared
 * state: a test that silences or captures it resets it before it ends.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <plist/plist.h>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Plist.h"
#include "support/ScratchDir.h"

using bw::Plist;
using bw::Variant;
using bw::VariantList;
using bw::VariantMap;

namespace {

std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// Two levels of "<array>" and "</array>" give "<array><array>", then inner, then
// "</array></array>". An empty close leaves every level open.
std::string nested(const std::string& open, const std::string& close, int levels, const std::string& inner) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += open;
    s += inner;
    for (int i = 0; i < levels; ++i) s += close;
    return s;
}

// The shape of a battle snapshot: every kind, nested maps and lists.
Variant snapshotLike() {
    VariantMap enemy{{"enemyID", 3},
                     {"checkPointList", VariantList{"{1,2,0}", "{5,9,1}"}},
                     {"enemyCurrHealth", -40},
                     {"enemyOriSpeed", 1.25},
                     {"enemyPos", "{120.500000,-3.000000}"}};
    // The values sit on the edges where a round trip could lose something: both ends of int, a
    // real without a fraction, empty containers, and text that mixes XML's reserved characters
    // with two- and three-byte UTF-8.
    VariantMap root{{"level", 4},
                    {"round", 0},
                    {"negative", -7},
                    {"intMin", INT_MIN},
                    {"intMax", INT_MAX},
                    {"deltaTime", 0.1},
                    {"whole", 2.0},
                    {"flag", true},
                    {"off", false},
                    {"text", "gold & <gems> \"quoted\" 'single' \xc3\xa9\xe2\x82\xac"},
                    {"emptyText", ""},
                    {"emptyList", VariantList{}},
                    {"emptyMap", VariantMap{}},
                    {"key with <special> & chars", 1},
                    {"enemyArrays", VariantList{enemy, enemy}},
                    {"selectIDs", VariantList{1, 4, 8}},
                    {"deep", VariantList{VariantList{VariantMap{{"x", VariantList{VariantList{7}}}}}}}};
    return root;
}

// The binary form libplist writes for value, as another program would save it.
std::string binaryOf(const Variant& value) {
    // The value must be one that toXml accepts, because the result is dereferenced unchecked.
    const std::string xml = *Plist::toXml(value);
    plist_t node = nullptr;
    plist_from_xml(xml.c_str(), static_cast<uint32_t>(xml.size()), &node);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bin, &length);
    // The length is passed because binary data holds zero bytes, at which a copy from a bare
    // pointer would stop. The copy is made before the buffer is freed.
    std::string out(bin, length);
    std::free(bin);
    plist_free(node);
    return out;
}

// A binary list made by hand: objects as given (each a marker byte and its one-byte references),
// the first one the top.
std::string binaryList(const std::vector<std::string>& objects) {
    std::string out = "bplist00";
    std::vector<uint32_t> offsets;
    for (const std::string& o : objects) {
        // The offset is taken before the object is appended, so it marks the object's first byte.
        // The first is 8, just past the mark; if that object is an array of two references, nine
        // bytes long, the second is 17.
        offsets.push_back(static_cast<uint32_t>(out.size()));
        out += o;
    }
    const uint64_t table = out.size();
    // Writes the highest byte first, as the format demands: be(18, 4) appends 0, 0, 0, 18.
    auto be = [&](uint64_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    for (uint32_t off : offsets) be(off, 4);
    // The trailer starts here and must be exactly 32 bytes, as readers find it by counting back
    // from the end: six zeros, two sizes, then the object count, the index of the top object and
    // the offset of the table, eight bytes each.
    out += std::string(6, '\0');
    out.push_back(4);  // offset size
    // Must match the four bytes arrayOf writes for each reference.
    out.push_back(4);  // reference size
    be(objects.size(), 8);
    be(0, 8);
    be(table, 8);
    return out;
}

// An array object referring to the given objects (four-byte references).
std::string arrayOf(std::initializer_list<uint32_t> refs) {
    // The low half of the marker byte holds the count, so two references give 0xA2 followed by
    // eight bytes. This form holds at most 14, since 15 there announces a separate length.
    std::string o(1, static_cast<char>(0xA0 | refs.size()));
    for (uint32_t r : refs)
        for (int i = 3; i >= 0; --i) o.push_back(static_cast<char>((r >> (8 * i)) & 0xff));
    return o;
}

} // namespace

// Another program may save a list in the binary form: it reads as the same values, through the
// file reader too.
TEST(Plist, BinaryListsReadAsTheirXmlForm) {
    const Variant value = snapshotLike();
    const std::string bin = binaryOf(value);
    ASSERT_TRUE(Plist::isBinary(bin));
    const std::optional<Variant> read = Plist::fromBytes(bin);
    ASSERT_TRUE(read);
    // The binary was itself made from the XML, so the XML reading is the fair thing to compare
    // with.
    EXPECT_EQ(*read, *Plist::fromXml(*Plist::toXml(value)));
    bw::test::ScratchDir dir;
    const std::string path = dir.write("binary.plist", bin);
    const std::optional<Variant> fromFile = Plist::readFile(bw::Files(), path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(*fromFile, *read);
}

// libplist's binary reader recurses once per level and expands shared objects anew: a list
// nested 200 000 deep once overflowed its stack, and a small list that shares its objects can
// stand for more values than memory holds. Both are refused before it parses them, as are lists
// that point outside themselves.
TEST(Plist, HostileBinaryListsAreRefused) {
    bw::Log::setSink([](bw::LogLevel, const std::string&) {});
    std::vector<std::string> deep;
    // Object i refers only to i + 1, and the empty array added last is object 200000, so the chain
    // ends properly and depth is its only fault.
    for (uint32_t i = 0; i < 200000; ++i) deep.push_back(arrayOf({i + 1}));
    deep.push_back(arrayOf({}));
    std::vector<std::string> shared;  // 40 levels, each referring twice to the next: 2^40 values
    // The 41 objects take only 565 bytes as a file, so a limit on file size alone would not catch
    // this one.
    for (uint32_t i = 0; i < 40; ++i) shared.push_back(arrayOf({i + 1, i + 1}));
    shared.push_back(arrayOf({}));
    // Object 0 lists object 1 twice. Whole, it shows that sharing as such is accepted; without its
    // last five bytes, the trailer is incomplete and it serves as the cut off case.
    const std::string good = binaryList({arrayOf({1, 1}), arrayOf({})});
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"nested 200 000 deep", binaryList(deep)},
        {"shared into 2^40 values", binaryList(shared)},
        {"a cycle", binaryList({arrayOf({1}), arrayOf({0})})},
        {"a reference past the objects", binaryList({arrayOf({7})})},
        {"cut off", good.substr(0, good.size() - 5)},
        {"only the mark", "bplist00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Plist::fromBytes(c.bytes).has_value());
    }
    const std::optional<Variant> kept = Plist::fromBytes(good);
    ASSERT_TRUE(kept) << "a shared object within the limits is read";
    EXPECT_EQ(*kept, Variant(VariantList{VariantList{}, VariantList{}}));
    bw::Log::setSink(nullptr);
}

TEST(Plist, EveryKindRoundTrips) {
    const Variant original = snapshotLike();
    auto xml = Plist::toXml(original);
    ASSERT_TRUE(xml.has_value());
    auto back = Plist::fromXml(*xml);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, original) << *xml;
    // Integers and reals stay apart, even a real with no fraction.
    EXPECT_EQ(back->asMap().at("whole").type(), Variant::Type::Double);
    EXPECT_EQ(back->asMap().at("negative").type(), Variant::Type::Integer);
    // The text is checked as well, because a writer and a reader with the same mistake would still
    // agree with each other.
    EXPECT_NE(xml->find("<integer>-7</integer>"), std::string::npos);
    EXPECT_NE(xml->find("<integer>-2147483648</integer>"), std::string::npos);
}

// The text must carry enough digits for the double to narrow back to the very same float, which is
// why the comparisons below are exact.
TEST(Plist, FloatsComeBackAsDoublesOfTheSameValue) {
    auto back = Plist::fromXml(*Plist::toXml(VariantList{Variant(0.1f), Variant(-2.5f)}));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->asList().size(), 2u);
    EXPECT_EQ(back->asList()[0].type(), Variant::Type::Double);
    EXPECT_EQ(back->asList()[0].asFloat(), 0.1f);
    EXPECT_EQ(back->asList()[1].asFloat(), -2.5f);
}

TEST(Plist, HandWrittenFilesReadAsExpected) {
    const std::string text = wrap(
        "<!-- written by hand --><dict>"
        "<key>neg</key><integer>-12</integer>"
        "<key>real</key><real>3</real>"
        "<key>big</key><integer>99999999999</integer>"
        "<key>when</key><date>2020-01-01T00:00:00Z</date>"
        "<key>blob</key><data>AAEC</data>"
        "<key>cdata</key><string><![CDATA[a<b]]></string>"
        "<key>yes</key><true/>"
        "<key>list</key><array><integer>1</integer><date>2020-01-01T00:00:00Z</date><string>two</string></array>"
        "</dict>");
    std::vector<std::string> lines;
    bw::Log::setSink([&](bw::LogLevel, const std::string& line) { lines.push_back(line); });
    auto value = Plist::fromXml(text);
    bw::Log::setSink(nullptr);
    ASSERT_TRUE(value.has_value());
    const auto& m = value->asMap();
    EXPECT_EQ(m.at("neg"), Variant(-12));
    EXPECT_EQ(m.at("real"), Variant(3.0));
    // 99999999999 is beyond the largest int, so it is held at INT_MAX rather than wrapped.
    EXPECT_EQ(m.at("big"), Variant(INT_MAX));
    EXPECT_EQ(m.at("cdata"), Variant("a<b"));
    EXPECT_EQ(m.at("yes"), Variant(true));
    EXPECT_EQ(m.count("when"), 0u);
    EXPECT_EQ(m.count("blob"), 0u);
    // The date between the two items leaves no gap: "two" moves up to index 1.
    EXPECT_EQ(m.at("list"), Variant(VariantList{1, "two"}));
    int skipped = 0;
    for (const auto& l : lines) skipped += l.find("skipped a <") != std::string::npos;
    // One notice each for the date under "when", the data under "blob" and the date inside the
    // list.
    EXPECT_EQ(skipped, 3);
}

TEST(Plist, MalformedInputYieldsNothing) {
    // Two entries give their length explicitly, because a string built from the bare literal would
    // end at the zero byte they are meant to contain.
    const std::string cases[] = {
        "",
        "not xml at all",
        "bplist00\x01\x02\x03",
        wrap("<array><integer>1</integer>"),
        wrap("<array></dict>"),
        wrap("<string>&bogus;</string>"),
        wrap("<date>2020-01-01T00:00:00Z</date>"),
        "<plist><array><!-- never closed",
        std::string("<plist>\0<array/></plist>", 24),
        wrap(std::string("<array><string>a\0b</string></array>", 36)),
        nested("<array>", "", 200000, ""),
        nested("<dict><key>k</key>", "</dict>", 5000, "<true/>"),
        wrap(nested("<array>", "</array>", Plist::kMaxDepth + 5, "")),
        // Closing tags hidden in comments or CDATA do not make a deep document shallow.
        wrap(nested("<array><!--</array>-->", "</array>", Plist::kMaxDepth + 5, "")),
    };
    bw::Log::setLevel(bw::LogLevel::Off);
    // Only the first 80 characters are shown on failure, as some cases run to hundreds of
    // thousands.
    for (const auto& c : cases) EXPECT_FALSE(Plist::fromXml(c).has_value()) << c.substr(0, 80);
    bw::Log::setLevel(bw::LogLevel::Info);
}

TEST(Plist, NestingUpToTheLimitIsKept) {
    // The arrays and the integer inside them together make kMaxDepth levels of values.
    auto value = Plist::fromXml(wrap(nested("<array>", "</array>", Plist::kMaxDepth - 1, "<integer>5</integer>")));
    ASSERT_TRUE(value.has_value());
    const Variant* v = &*value;
    int depth = 0;
    // Follows the first item of each list down to the integer, counting the lists passed.
    while (v->type() == Variant::Type::List && !v->asList().empty()) {
        v = &v->asList()[0];
        ++depth;
    }
    EXPECT_EQ(depth, Plist::kMaxDepth - 1);
    EXPECT_EQ(*v, Variant(5));
}

TEST(Plist, ValuesThatCannotBeWrittenAreRefused) {
    Variant deep = 1;
    // Each turn wraps the previous value in one more list, ending with kMaxDepth + 2 lists around
    // the number 1.
    for (int i = 0; i < Plist::kMaxDepth + 2; ++i) deep = VariantList{deep};
    EXPECT_FALSE(Plist::toXml(deep).has_value());
    EXPECT_FALSE(Plist::toXml(Variant()).has_value());
    // An empty value inside a container is left out rather than losing the whole file.
    auto back = Plist::fromXml(*Plist::toXml(VariantMap{{"kept", 1}, {"none", Variant()}}));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, Variant(VariantMap{{"kept", 1}}));
}

TEST(Plist, FilesAreWrittenAtomicallyAndReadBack) {
    bw::test::ScratchDir dir;
    bw::Files files;
    files.setWritableDir(dir.path());
    // The writable directory is also the search path, so the file just written can be found by its
    // bare name.
    files.setSearchPaths({dir.path()});
    ASSERT_TRUE(Plist::writeFile(files, "saveData.plist", snapshotLike()));
    auto back = Plist::readFile(files, files.writablePath("saveData.plist"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, snapshotLike());
    EXPECT_EQ(Plist::readFile(files, "saveData.plist"), back);  // through the search paths too

    EXPECT_FALSE(Plist::writeFile(files, "broken.plist", Variant()));
    // A refused value must not leave an empty or partial file behind.
    EXPECT_FALSE(files.exists("broken.plist"));
    dir.write("bad.plist", "<plist><dict>");
    EXPECT_FALSE(Plist::readFile(files, "bad.plist").has_value());
    EXPECT_FALSE(Plist::readFile(files, "missing.plist").has_value());
}
