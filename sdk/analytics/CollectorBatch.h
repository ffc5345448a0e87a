#pragma once
// The collector's request for a batch of events: the body (a JSON array of the event log's accepted
// events, optionally gzip) and the value of its Authorization header, the base64 HMAC-SHA256 of the
// exact body bytes keyed with the game's secret key. Nothing is sent; a person posts it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::analytics {

// The collector advises at most this many unique values per progression part.
inline constexpr size_t kProgressionPartAdvice = 100;
// The collector refuses larger bodies.
inline constexpr size_t kCollectorMaxBodyBytes = 1024 * 1024;

struct CollectorBatch {
    // The bytes to post, gzip when Gzipped.
    std::string Body;
    bool Gzipped = false;
    size_t Events = 0;
    // Lines left out, one reason each naming the line: cut short, not JSON, or against the collector's
    // rules (an older log's lines, or lines edited by hand).
    std::vector<std::string> Skipped;
    // Lines left out because the game's sender already had them answered 200, by line number.
    std::vector<size_t> AlreadySent;
    // The collector's advice the events go against, such as more than 100 unique values in one
    // progression part (its reports group by them).
    std::vector<std::string> Advice;
};

// Reads the event log. Empty on success; otherwise what is wrong, naming the file.
// sent: how many times each line (by Sender::LineDigest) was already answered 200; that many copies
// of it are left out, so an event is never counted twice.
[[nodiscard]] std::string BuildCollectorBatch(const std::filesystem::path& eventLog, bool gzip,
                                              CollectorBatch& out, std::map<std::string, int64_t> sent = {});

// base64(HMAC-SHA256(secretKey, body)); empty if the digest could not be made.
std::string CollectorAuthorization(std::string_view body, std::string_view secretKey);

// data in the gzip format (zlib natively; in the page the self-contained encoder of sdk/common/Deflate.h);
// empty if it could not be compressed.
std::string Gzip(std::string_view data);
// Unpacks a gzip body of at most maxBytes unpacked. False with error "too large" past that, or
// what is wrong with the data.
bool Gunzip(std::string_view data, size_t maxBytes, std::string& out, std::string& error);

}  // namespace sdk::analytics
