/*
 * Pins the exact results of GAMEUtility's helpers, the odd ones included: a vector read from text,
 * the difference between days, random integers, single bits and the search for a node by name. The
 * random test seeds the generator first, so its draws repeat from run to run.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "app/GAMEUtility.h"
#include "platform/Node.h"

using namespace bw;

TEST(GAMEUtility, Vec3FromStringAcceptsOnlyThreeNumbersInOneBracePair) {
    struct Case { const char* text; Vec3 want; };
    // A wrong shape, with braces or numbers missing or doubled, gives the zero vector as a whole.
    // With the right shape each number is read as far as it goes: "{a,2x,3}" gives 0, 2 and 3.
    const Case cases[] = {
        {"{1.5, 2,-3}", {1.5f, 2, -3}},
        {"{4,5,6}", {4, 5, 6}},
        {"{1,2}", {0, 0, 0}},
        {"{1,2,}", {0, 0, 0}},
        {"1,2,3", {0, 0, 0}},
        {"{{1,2,3}}", {0, 0, 0}},
        {"}1,2,3{", {0, 0, 0}},
        {"{}", {0, 0, 0}},
        {"", {0, 0, 0}},
        {"{a,2x,3}", {0, 2, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(GAMEUtility::Vec3FromString(c.text), c.want) << c.text;
}

namespace {
// Noon keeps the moment well inside the named local day, and a tm_isdst of -1 lets mktime work out
// daylight saving itself.
std::time_t localTime(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}
} // namespace

TEST(GAMEUtility, DayDifferenceCountsEveryYearAs365Days) {
    // The first argument is cast to int, so with a 32-bit int its date must lie before 19 January
    // 2038.
    EXPECT_EQ(GAMEUtility::compereToDay(static_cast<int>(localTime(2025, 12, 31)), localTime(2026, 1, 1)), 1);
    EXPECT_EQ(GAMEUtility::compereToDay(static_cast<int>(localTime(2024, 1, 1)), localTime(2024, 12, 31)), 365);
    // The pair above in reverse order: the result is a distance without a sign.
    EXPECT_EQ(GAMEUtility::compereToDay(static_cast<int>(localTime(2024, 12, 31)), localTime(2024, 1, 1)), 365);
    // Counted from the start of 2026, the dates are day 365 + 2 = 367 and day 364, which are 3
    // apart.
    EXPECT_EQ(GAMEUtility::compereToDay(static_cast<int>(localTime(2027, 1, 2)), localTime(2026, 12, 30)), 3);
    EXPECT_EQ(GAMEUtility::compereToDay(static_cast<int>(localTime(2026, 3, 5)), localTime(2026, 3, 5)), 0);
}

TEST(GAMEUtility, RandomIntStaysInRangeAndNeverDividesByZero) {
    GAMEUtility::seedRandom(1234);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(GAMEUtility::RandomInt(5, 5), 5);
    bool sawLow = false, sawHigh = false;
    // Both bounds belong to the range, which makes six values; in 2000 draws an end that can occur
    // is practically certain to turn up.
    for (int i = 0; i < 2000; ++i) {
        int v = GAMEUtility::RandomInt(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        sawLow |= v == -2;
        sawHigh |= v == 3;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // With the bounds reversed the first one comes back.
    EXPECT_EQ(GAMEUtility::RandomInt(9, 2), 9);
    // The range holds 2^32 values, more than an int can count. Any int is a right answer, so the
    // call only has to return.
    int wide = GAMEUtility::RandomInt(INT32_MIN, INT32_MAX);  // span wider than int
    (void)wide;
    GAMEUtility::seedRandom(99);
    int a = GAMEUtility::RandomInt(0, 1000000);
    GAMEUtility::seedRandom(99);
    EXPECT_EQ(GAMEUtility::RandomInt(0, 1000000), a);
}

TEST(GAMEUtility, BitsAndNodeSearchInPreOrder) {
    int v = 0;
    GAMEUtility::setBit(v, 31, true);
    GAMEUtility::setBit(v, 3, true);
    // Bit 31 is the sign bit of a 32-bit int, so a plain right shift of the negative value would
    // give -1; the result must be 1.
    EXPECT_EQ(GAMEUtility::getBit(v, 31), 1);
    EXPECT_EQ(GAMEUtility::getBit(v, 3), 1);
    GAMEUtility::setBit(v, 3, false);
    EXPECT_EQ(GAMEUtility::getBit(v, 3), 0);
    // An index past the width of the int reads as 0.
    EXPECT_EQ(GAMEUtility::getBit(v, 40), 0);

    // A search level by level would meet second before nested, so this tree tells the two orders
    // apart.
    auto root = Node::create();
    auto first = Node::create();
    auto nested = Node::create();
    auto second = Node::create();
    first->setName("panel");
    nested->setName("btn");
    second->setName("btn");
    first->addChild(nested);
    root->addChild(first);
    root->addChild(second);
    EXPECT_EQ(GAMEUtility::seekNodeByName(root.get(), "btn"), nested.get());  // parent's subtree first
    EXPECT_EQ(GAMEUtility::seekNodeByName(root.get(), "missing"), nullptr);
    EXPECT_EQ(GAMEUtility::seekNodeByName(nullptr, "btn"), nullptr);
    // Names match as a whole: "pane" does not find "panel".
    EXPECT_EQ(GAMEUtility::seekNodeByName(root.get(), "pane"), nullptr);
}
