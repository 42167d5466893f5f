/*
 * Pins down which scripts InputScript accepts, as text through parse() and as files through
 * load(), and that a refusal leaves a useful message in error(). The same message is streamed into
 * the test output, so an unexpected refusal explains itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/InputScript.h"
#include "support/ScratchDir.h"

TEST(InputScript, WaitTakesAWholeNumberOfFramesUpToADay) {
    struct Case {
        const char* value;
        bool ok;
    };
    // 5184000 frames are one day at 60 frames per second (60 * 86400), the longest wait taken; one
    // more is refused. Fractions, hex, nan, exponents and signs are forms a general parser such as
    // strtod would take, and the last value overflows 64 bits.
    for (Case c : {Case{"0", true}, Case{"12", true}, Case{"5184000", true}, Case{"5184001", false},
                   Case{"1.5", false}, Case{"0x10", false}, Case{"nan", false}, Case{"inf", false},
                   Case{"-1", false}, Case{"1e3", false}, Case{"+3", false}, Case{"99999999999999999999", false}}) {
        SCOPED_TRACE(c.value);
        InputScript s;
        // The bad value sits on line 3, after a comment and a good command.
        const bool ok = s.parse(std::string("# warm up\nback\nwait ") + c.value + "\nquit\n");
        EXPECT_EQ(ok, c.ok) << s.error();
        if (!c.ok) {
            EXPECT_NE(s.error().find("line 3"), std::string::npos) << s.error();
            EXPECT_NE(s.error().find(c.value), std::string::npos) << s.error();
        }
    }
}

TEST(InputScript, CoordinatesMustBeFiniteDecimalNumbers) {
    // The bad number stands in the x place in the first and third cases and in the y place in the
    // others.
    for (const char* bad : {"nan 1", "1 inf", "0x1p3 2", "1 -infinity"}) {
        InputScript s;
        EXPECT_FALSE(s.parse(std::string("down ") + bad + "\n")) << bad;
        EXPECT_NE(s.error().find("line 1"), std::string::npos) << s.error();
    }
    InputScript s;
    // Unlike a wait, a coordinate may have a fraction, a minus sign or an exponent.
    EXPECT_TRUE(s.parse("down 10.5 -3\nmove 1e2 20\nup 100 20\n")) << s.error();
}

TEST(InputScript, AByteOrderMarkIsSkippedAndAnOversizedScriptIsRefused) {
    InputScript s;
    // The three leading bytes are the UTF-8 byte order mark; the Windows line ends must be
    // accepted as well.
    EXPECT_TRUE(s.parse("\xEF\xBB\xBFwait 2\r\nquit\r\n")) << s.error();

    bw::test::ScratchDir dir;
    // Ten bytes over the limit, and nothing but one command and newlines, so the refusal has to be
    // about the size.
    std::string big(InputScript::kMaxBytes + 10, '\n');
    big.replace(0, 6, "wait 1");
    const std::string path = dir.write("big.txt", big);
    EXPECT_FALSE(s.load(path));
    EXPECT_NE(s.error().find("MiB"), std::string::npos) << s.error();
    EXPECT_NE(s.error().find("big.txt"), std::string::npos) << s.error();

    const std::string fine = dir.write("fine.txt", "\xEF\xBB\xBF# a comment\nwait 3\nback\n");
    // The same object loads again after a refusal, so an earlier failure must not stick.
    EXPECT_TRUE(s.load(fine)) << s.error();
    EXPECT_FALSE(s.load(dir.file("missing.txt")));
}
