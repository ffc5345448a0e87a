/*
 * Runs the portable float parser and formatter beside std::from_chars and std::to_chars and
 * compares the outcomes. Parsing has to agree exactly: error code, stopping point and value.
 * Formatting has to agree in effect only: the text must read back to the same value through the
 * standard parser and use no more significant digits than the standard text. Fixed tables cover
 * the edge cases, and seeded random bit patterns widen the formatting check.
 */
#include "engine/core/CharConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

// The portable forms stand in where the standard library lacks floating-point charconv; here the
// standard forms exist, so each portable answer is held against the standard one.
namespace {

// Both outputs start at the same -7, so when a parse fails the final comparison still means
// something: a parser that wrote to its output on failure would no longer match the other one.
template <class T>
void ExpectSameParse(const std::string& text) {
    T mine = T(-7), theirs = T(-7);
    const char* first = text.data();
    const char* last = first + text.size();
    auto a = engine::portable::FloatFromChars(first, last, mine);
    auto b = std::from_chars(first, last, theirs);
    EXPECT_EQ(a.ec, b.ec) << "'" << text << "'";
    EXPECT_EQ(a.ptr - first, b.ptr - first) << "'" << text << "'";
    // NaN compares unequal to itself, so EXPECT_EQ would fail even when both parsers agree.
    if (std::isnan(theirs))
        EXPECT_TRUE(std::isnan(mine)) << "'" << text << "'";
    else
        EXPECT_EQ(mine, theirs) << "'" << text << "' (an untouched value on failure too)";
}

TEST(CharConvTest, PortableParseReadsWhatTheStandardOneReadsAndStopsWhereItStops) {
    const std::vector<std::string> table = {
        "0",
        "1",
        "-2.5",
        "3.",
        ".5",
        "-.5e1",
        "1e10",
        "1E-3",
        "1e",
        "1e+",
        "2e+x",
        "12abc",
        "0x1p3",
        "+1",
        " 1",
        "",
        "-",
        ".",
        "e5",
        "inf",
        "-Infinity",
        "INFx",
        "nan",
        "nan(123)",
        "nan(",
        "-nan",
        "1e400",
        "-1e400",
        "1e-400",
        "4.9e-324",
        "1e-40",
        "3.4028236e38",
        "0.1000000000000000055511151231257827",
        "123456789012345678901234567890",
        "1,5",
        "1.5.2",
    };
    for (const std::string& text : table) {
        SCOPED_TRACE(text);
        // The two types can part ways on one text: 3.4028236e38 is an ordinary double but lies
        // past the largest float, and 1e-40 is normal as a double but subnormal as a float.
        ExpectSameParse<double>(text);
        ExpectSameParse<float>(text);
    }
    // A number longer than the stand-in's stack buffer is read whole.
    ExpectSameParse<double>("0." + std::string(300, '1') + "e2");
}

// The text is read back with the standard parser, not the portable one, so that a mistake shared
// by both portable directions can't cancel itself out.
template <class T>
void ExpectShortestReadsBack(T value) {
    char mine[64];
    char theirs[64];
    auto a = engine::portable::FloatToChars(mine, mine + sizeof mine, value);
    auto b = std::to_chars(theirs, theirs + sizeof theirs, value);
    ASSERT_EQ(a.ec, std::errc());
    const std::string text(mine, a.ptr);
    T back = T(0);
    auto r = std::from_chars(mine, a.ptr, back);
    ASSERT_EQ(r.ec, std::errc()) << text;
    EXPECT_EQ(r.ptr, a.ptr) << text;
    if (std::isnan(value)) {
        EXPECT_TRUE(std::isnan(back)) << text;
        return;
    }
    EXPECT_EQ(back, value) << text;
    // No more significant digits than the standard's shortest form (which may print a large whole
    // float in full: 17336674304 for 1.7336674e+10); the form may differ (0.0001 against 1e-04).
    auto digits = [](const char* s, const char* e) {
        // Reduces a text to its significant digits: 0.0001 gives 00001 and then 1, while 1e-04
        // stops at the e and also gives 1. Zero and infinity end up empty, because erasing up to
        // npos clears the string.
        std::string d;
        for (; s != e && *s != 'e'; ++s)
            if (*s >= '0' && *s <= '9') d += *s;
        d.erase(0, d.find_first_not_of('0'));
        d.erase(d.find_last_not_of('0') + 1);
        return d;
    };
    EXPECT_LE(digits(mine, a.ptr).size(), digits(theirs, b.ptr).size())
        << text << " against " << std::string(theirs, b.ptr);
}

TEST(CharConvTest, PortableShortestTextReadsBackInNoMoreDigitsThanTheStandard) {
    const std::vector<double> table = {0.0,
                                       -0.0,
                                       1.0,
                                       0.1,
                                       0.3,
                                       1.0 / 3,
                                       2.5e-8,
                                       1e21,
                                       123456.0,
                                       0.0001,
                                       3600.5,
                                       -17.25,
                                       5e-324,
                                       std::numeric_limits<double>::max(),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN()};
    for (double v : table) {
        ExpectShortestReadsBack(v);
        ExpectShortestReadsBack(static_cast<float>(v));
    }
    // The seed is fixed so that a failing value turns up again on the next run. The distribution's
    // default range covers every 64-bit pattern, subnormals and huge exponents included.
    std::mt19937 rng(20270104);
    std::uniform_int_distribution<uint64_t> bits;
    for (int i = 0; i < 2000; ++i) {
        uint64_t b = bits(rng);
        double d;
        std::memcpy(&d, &b, sizeof d);
        // The float takes bits 17 to 48 of the same draw.
        uint32_t b32 = static_cast<uint32_t>(b >> 17);
        float f;
        std::memcpy(&f, &b32, sizeof f);
        // Patterns that happen to be NaN or infinity are skipped here; the table above holds those
        // cases.
        if (std::isfinite(d)) ExpectShortestReadsBack(d);
        if (std::isfinite(f)) ExpectShortestReadsBack(f);
    }
}

TEST(CharConvTest, PortableTextRefusesABufferTooSmall) {
    char buf[4];
    // 0.125 needs five characters and the buffer has four. On refusal the returned pointer is the
    // end of the buffer, as with std::to_chars.
    auto r = engine::portable::FloatToChars(buf, buf + sizeof buf, 0.125);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
    // 0.25 fills the four characters exactly, which shows that no room is kept for a terminating
    // zero; the text must therefore be built from the pointer range.
    r = engine::portable::FloatToChars(buf, buf + sizeof buf, 0.25);
    EXPECT_EQ(r.ec, std::errc());
    EXPECT_EQ(std::string(buf, r.ptr), "0.25");
}

}  // namespace
