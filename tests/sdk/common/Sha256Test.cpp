/*
 * Compares SHA-256, HMAC-SHA256 and Base64 with known results and with an independent
 * implementation. Raw digests pass through Hex so that a mismatch prints as readable text, while
 * Unhex builds a binary key from its hex form. The fixed tables pin down edge cases, and the
 * random loop then covers many mixes of key and body length.
 */
#include "sdk/common/Sha256.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/sdk/analytics/IndependentHmac.h"

namespace {

// Writes the high half of a byte before the low half, so 0xba becomes "ba". A smaller count
// compares just the start of a digest, as the truncated HMAC row needs; it must not exceed the 32
// bytes of the digest.
std::string Hex(const sdk::Sha256Digest& d, size_t bytes = 32) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < bytes; ++i) {
        s += digits[d[i] >> 4];
        s += digits[d[i] & 15];
    }
    return s;
}

// Takes two digits at a time, so "0102" gives the bytes 1 and 2. An odd last digit is dropped, and
// std::stoi throws if a pair does not start with a hex digit.
std::string Unhex(std::string_view hex) {
    std::string s;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        s += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return s;
}

sdk::Sha256Digest Digest(std::string_view data) {
    sdk::Sha256 h;
    h.Update(data);
    return h.Finish();
}

TEST(Sha256Test, DigestsMatchTheStandardsVectorsAcrossBlockEdges) {
    struct Row {
        std::string data;
        const char* hex;
    };
    const std::vector<Row> table = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block's padding.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Row& row : table) {
        EXPECT_EQ(Hex(Digest(row.data)), row.hex) << row.data.size() << " bytes";
        // The same bytes fed in uneven pieces.
        sdk::Sha256 pieces;
        // The steps run 1, 4, 13, 40, 24, 73 and so on, within 1 to 97, so pieces fall on both
        // sides of the 64-byte block. Adding 1 keeps the step from becoming 0, which would loop
        // forever. For 56 bytes the pieces are 1, 4, 13 and the remaining 38, as substr cuts the
        // last one short. Empty data tests Finish without an Update.
        for (size_t at = 0, step = 1; at < row.data.size(); at += step, step = step * 3 % 97 + 1)
            pieces.Update(std::string_view(row.data).substr(at, step));
        EXPECT_EQ(Hex(pieces.Finish()), row.hex) << row.data.size() << " bytes in pieces";
    }
}

TEST(Sha256Test, HmacMatchesTheRfc4231Vectors) {
    struct Row {
        std::string key, data;
        const char* hex;
        size_t bytes;  // case 5 gives a digest cut to 128 bits
    };
    const std::vector<Row> table = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7", 32},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843", 32},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe", 32},
        {Unhex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b", 32},
        {std::string(20, '\x0c'), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b", 16},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54", 32},
        {std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs "
         "to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2", 32},
    };
    for (const Row& row : table)
        EXPECT_EQ(Hex(sdk::HmacSha256(row.key, row.data), row.bytes), row.hex) << row.data;
}

TEST(Sha256Test, HmacAndBase64AgreeWithOpenSslOnRandomKeysAndBodies) {
    // The fixed seed gives the same keys and bodies on each run, so a failure can be repeated.
    std::mt19937 rng(4231);
    for (int i = 0; i < 200; ++i) {
        // Keys have 0 to 149 bytes and so can pass the 64-byte block, above which HMAC hashes the
        // key first.
        std::string key(rng() % 150, '\0'), body(rng() % 300, '\0');
        for (char& c : key) c = static_cast<char>(rng());
        for (char& c : body) c = static_cast<char>(rng());
        const sdk::Sha256Digest d = sdk::HmacSha256(key, body);
        // The helper takes the body first, the reverse of HmacSha256.
        EXPECT_EQ(sdk::Base64(d.data(), d.size()), analytics_test::IndependentAuthorization(body, key));
    }
    // These lengths cover each padding: one byte left over gives two equals signs, two give one,
    // and a full group of three gives none.
    const std::vector<std::pair<std::string, std::string>> base64 = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : base64)
        EXPECT_EQ(sdk::Base64(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), encoded);
}

}  // namespace
