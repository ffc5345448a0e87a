/*
 * Checks the project's own gzip packer by unpacking its output and comparing the bytes, with a
 * size limit for each kind of input. A separate test covers the CRC-32 function.
 */
#include "sdk/common/Deflate.h"

#include <gtest/gtest.h>

#include <random>

#include "sdk/analytics/CollectorBatch.h"

namespace {

struct DeflateCase {
    const char* name;
    std::string data;
    // The packed size is at most this share of the data (1.2: incompressible data grows a little).
    double ratio;
};

std::string EventBatch() {
    // Only session_num and client_ts differ between the 400 events, so the text repeats heavily
    // and should shrink to a quarter or less.
    std::string body = "[";
    for (int i = 0; i < 400; ++i)
        body += std::string(i ? "," : "") +
                R"({"category":"design","event_id":"ads:config:remote:Banner","v":2,)" +
                R"("user_id":"5b2f7c1e-9d3a-4e8b-a1c6-0f4d2e7b9a35","session_num":)" +
                std::to_string(i / 50) + R"(,"client_ts":)" + std::to_string(1772366400 + i * 7) +
                R"(,"platform":"android"})";
    return body + "]";
}

std::string RandomBytes(size_t n) {
    // The seed is fixed, so each call starts the same sequence again and a shorter result is a
    // prefix of a longer one. The cases below rely on this to repeat data at a known distance.
    std::mt19937 gen(7);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

class GzipFixedHuffmanTest : public ::testing::TestWithParam<DeflateCase> {};

// What the page sends must be unpacked by the collector's zlib to the very bytes it packed.
TEST_P(GzipFixedHuffmanTest, ZlibUnpacksItToTheSameBytes) {
    const DeflateCase& c = GetParam();
    const std::string packed = sdk::GzipFixedHuffman(c.data);
    std::string unpacked, error;
    ASSERT_TRUE(sdk::analytics::Gunzip(packed, c.data.size() + 1, unpacked, error)) << error;
    EXPECT_EQ(unpacked, c.data);
    // The 20 bytes cover gzip's 10-byte header and 8-byte trailer and leave 2 for an empty block,
    // so the empty case may take 20 bytes.
    EXPECT_LE(static_cast<double>(packed.size()), c.ratio * static_cast<double>(c.data.size()) + 20.0);
}

// Deflate can refer back 32768 bytes: a repeat 20000 bytes back is within reach, one 40000 back is
// not.
INSTANTIATE_TEST_SUITE_P(
    Inputs, GzipFixedHuffmanTest,
    ::testing::Values(DeflateCase{"empty", "", 1.0}, DeflateCase{"one_byte", "[", 1.0},
                      DeflateCase{"event_batch", EventBatch(), 0.25},
                      DeflateCase{"long_run", std::string(100000, 'a'), 0.01},
                      DeflateCase{
                          "matches_far_back_in_the_window",
                          RandomBytes(20000) + RandomBytes(20000).substr(0, 5000) + RandomBytes(20000), 1.2},
                      DeflateCase{"past_the_window", RandomBytes(40000) + RandomBytes(40000), 1.2},
                      DeflateCase{"random", RandomBytes(70000), 1.2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Crc32, MatchesTheCheckValueOfTheStandard) {
    EXPECT_EQ(sdk::Crc32("123456789"), 0xcbf43926u);
}

}  // namespace
