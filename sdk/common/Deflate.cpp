/*
 * Packs bytes into one gzip member in a single pass: header, one block of fixed-code deflate, then
 * checksum and length. At each position GzipFixedHuffman looks up earlier places through hash
 * chains and passes either a literal to Symbol or the longest repeat found to Match. Both write
 * through Bits, which gathers codes of uneven length into bytes appended to the output string. The
 * trailer bypasses Bits, so the bit stream has to be flushed first.
 */
#include "sdk/common/Deflate.h"

#include <algorithm>
#include <array>
#include <vector>

namespace sdk {

namespace {

constexpr size_t kWindow = 32768;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 258;
constexpr int kHashBits = 15;
// How many earlier places with the same three bytes are tried: enough for batches of similar lines.
constexpr int kMaxChain = 64;

// Length codes 257..285: base lengths and extra bits; distance codes 0..29 likewise.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Holds a reference to the output string, which must outlive it. Between calls fewer than 8 bits
// wait in m_acc, the oldest lowest.
class Bits {
public:
    explicit Bits(std::string& out) : m_out(out) {}
    // value's low n bits, least significant first (deflate's order for everything but codes).
    void Put(uint32_t value, int n) {
        // The value is not masked, so a bit set above the low n would corrupt whatever is put
        // next.
        m_acc |= static_cast<uint64_t>(value) << m_count;
        m_count += n;
        while (m_count >= 8) {
            m_out.push_back(static_cast<char>(m_acc & 0xff));
            m_acc >>= 8;
            m_count -= 8;
        }
    }
    // A Huffman code of n bits, which goes most significant bit first.
    void Code(uint32_t code, int n) {
        // Put sends the lowest bit first, so the code is mirrored: 'a' (97) has code 0x91,
        // 10010001, and is put as 10001001.
        uint32_t reversed = 0;
        for (int i = 0; i < n; ++i) reversed |= ((code >> i) & 1u) << (n - 1 - i);
        Put(reversed, n);
    }
    void Flush() {
        if (m_count > 0) m_out.push_back(static_cast<char>(m_acc & 0xff));
        m_acc = 0;
        m_count = 0;
    }

private:
    std::string& m_out;
    uint64_t m_acc = 0;
    int m_count = 0;
};

// The fixed literal/length code of a symbol 0..287.
void Symbol(Bits& bits, unsigned symbol) {
    if (symbol <= 143)
        bits.Code(0x30 + symbol, 8);
    else if (symbol <= 255)
        bits.Code(0x190 + (symbol - 144), 9);
    else if (symbol <= 279)
        bits.Code(symbol - 256, 7);
    else
        bits.Code(0xc0 + (symbol - 280), 8);
}

// Expects a length of 3 to 258 and a distance of at least 1, which stop both searches at index 0
// at the latest. Length 20 at distance 100 gives symbol 269 (base 19) with 1 in 2 extra bits, then
// distance code 13 (base 97) with 3 in 5 extra bits.
void Match(Bits& bits, size_t length, size_t distance) {
    int l = 28;
    while (kLengthBase[l] > length) --l;
    Symbol(bits, 257 + static_cast<unsigned>(l));
    bits.Put(static_cast<uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    int d = 29;
    while (kDistBase[d] > distance) --d;
    bits.Code(static_cast<uint32_t>(d), 5);
    bits.Put(static_cast<uint32_t>(distance - kDistBase[d]), kDistExtra[d]);
}

// Reads three bytes, so the caller checks that they exist. Different triples can share a slot.
uint32_t Hash(const unsigned char* p) {
    return ((static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]) * 2654435761u) >>
           (32 - kHashBits);
}

}  // namespace

uint32_t Crc32(std::string_view data) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starting and ending with inverted bits makes the checksum of empty data 0.
    uint32_t crc = 0xffffffffu;
    for (unsigned char b : data) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

std::string GzipFixedHuffman(std::string_view data) {
    // Header: magic, deflate, no flags, no time, no extra flags, unknown system.
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    Bits bits(out);
    // One final block of the fixed codes.
    bits.Put(1, 1);
    bits.Put(1, 2);
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const size_t n = data.size();
    std::vector<int32_t> head(size_t{1} << kHashBits, -1);
    // A ring of links: each place points to the previous one with the same hash, and -1 ends a
    // chain.
    std::vector<int32_t> prev(kWindow, -1);
    auto insert = [&](size_t at) {
        if (at + kMinMatch > n) return;
        const uint32_t h = Hash(p + at);
        prev[at % kWindow] = head[h];
        head[h] = static_cast<int32_t>(at);
    };
    for (size_t i = 0; i < n;) {
        size_t bestLength = 0, bestDistance = 0;
        if (i + kMinMatch <= n) {
            const size_t limit = std::min(kMaxMatch, n - i);
            int32_t candidate = head[Hash(p + i)];
            for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
                const size_t c = static_cast<size_t>(candidate);
                // Up to this distance the slot of c in prev is still its own, because c + kWindow
                // has not been inserted yet.
                if (i - c > kWindow - 1) break;
                // Bytes are compared from the start, since an equal hash proves nothing. The copy
                // may overlap the current place: "aaaaaa" becomes one literal and a match of
                // length 5 at distance 1.
                size_t length = 0;
                while (length < limit && p[c + length] == p[i + length]) ++length;
                // Candidates come nearest first, so on equal lengths the shorter distance stays.
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - c;
                    if (length == limit) break;
                }
                const int32_t next = prev[c % kWindow];
                // An older entry of the slot belongs to a place long out of the window.
                if (next >= candidate) break;
                candidate = next;
            }
        }
        if (bestLength >= kMinMatch) {
            Match(bits, bestLength, bestDistance);
            // Places inside the match are entered too, so later repeats can start there. This
            // follows the search, or a place would find itself at distance 0.
            for (size_t k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            Symbol(bits, p[i]);
            insert(i);
            ++i;
        }
    }
    Symbol(bits, 256);
    // Pads the last byte with zero bits, so the trailer starts on a byte boundary.
    bits.Flush();
    const uint32_t crc = Crc32(data);
    // The length is kept modulo 2^32, and both trailer numbers go lowest byte first: 300 becomes
    // 2c 01 00 00.
    const auto size = static_cast<uint32_t>(n);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((crc >> (8 * k)) & 0xff));
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((size >> (8 * k)) & 0xff));
    return out;
}

}  // namespace sdk
