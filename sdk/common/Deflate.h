#pragma once
// gzip (RFC 1952) of deflate blocks with the fixed Huffman codes (RFC 1951, 3.2.6) over LZ77
// matches in a 32 KB window, self-contained: the browser build has no zlib, and the browser's own
// CompressionStream answers only asynchronously, while the collector's Authorization is the HMAC
// of the very bytes sent, wanted in the call that packs them. Event batches (JSON of repeated keys
// and values) shrink several times over with it; zlib's dynamic codes do better where it is there.
#include <cstdint>
#include <string>
#include <string_view>

namespace sdk {

std::string GzipFixedHuffman(std::string_view data);
uint32_t Crc32(std::string_view data);

}  // namespace sdk
