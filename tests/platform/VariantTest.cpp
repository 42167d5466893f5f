/*
 * Checks how Variant converts text and numbers to other types, and that it can hold maps and
 * lists.
 */
#include <gtest/gtest.h>

#include "platform/Variant.h"

using bw::Variant;

TEST(Variant, TextConversionsFollowLeadingNumberRules) {
    struct Case { const char* text; int asInt; bool asBool; };
    const Case cases[] = {
        {"42", 42, true}, {"  -7 gold", -7, true}, {"12abc", 12, true}, {"abc", 0, true},
        {"0", 0, false}, {"false", 0, false}, {"", 0, false}, {"true", 0, true},
        {"99999999999", 2147483647, true},
    };
    // Text with no leading number gives 0 yet may still be true, as "abc" shows, so asBool is not
    // simply asInt compared with 0. Numbers too large stop at 2147483647.
    for (const auto& c : cases) {
        Variant v(c.text);
        EXPECT_EQ(v.asInt(), c.asInt) << c.text;
        EXPECT_EQ(v.asBool(), c.asBool) << c.text;
    }
}

TEST(Variant, NumbersAndContainers) {
    EXPECT_EQ(Variant(3.9).asInt(), 3);
    EXPECT_EQ(Variant(7).asString(), "7");
    EXPECT_FLOAT_EQ(Variant("1.5").asFloat(), 1.5f);
    Variant m;
    m.map()["round"] = 5;
    m.map()["list"] = bw::VariantList{1, "two"};
    EXPECT_EQ(m.asMap().at("round").asInt(), 5);
    EXPECT_EQ(m.asMap().at("list").asList().at(1).asString(), "two");
    // Asking a number for its list gives an empty one.
    EXPECT_TRUE(Variant(5).asList().empty());
}
