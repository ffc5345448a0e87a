#pragma once
// SHA-256 and HMAC-SHA256 (FIPS 180-4, RFC 2104), and base64 (RFC 4648), self-contained: the
// browser build has no OpenSSL, and the browser's own digest API answers only asynchronously,
// while the collector's Authorization value is wanted in the same call that builds the batch.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sdk {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    void Update(std::string_view data);
    // The digest of everything given; the object is spent afterwards.
    Sha256Digest Finish();

private:
    void Block(const uint8_t* block);

    std::array<uint32_t, 8> m_state;
    std::array<uint8_t, 64> m_buffer{};
    size_t m_buffered = 0;
    uint64_t m_bytes = 0;
};

Sha256Digest HmacSha256(std::string_view key, std::string_view message);
std::string Base64(const uint8_t* data, size_t size);

}  // namespace sdk
