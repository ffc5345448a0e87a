/*
 * Turns an event log of one JSON object per line into a request body, and holds the signing and
 * gzip helpers that go with it. BuildCollectorBatch walks the lines once: a line that is cut
 * short, unreadable as JSON or refused by CheckCollectorEvent goes to Skipped, one already
 * answered goes to AlreadySent, and the rest are joined into one array. Compression comes last, so
 * CollectorAuthorization has to be given the finished Body, not the JSON from before gzip.
 * Failures come back as values: a reason text, an empty string or false.
 */
#include "sdk/analytics/CollectorBatch.h"

// The browser build has neither OpenSSL nor zlib: there the HMAC and the gzip are the
// self-contained ones (fixed Huffman codes: smaller than zlib's best, still several times smaller
// than the JSON), and nothing is unpacked.
#if __has_include(<openssl/evp.h>)
#include <openssl/evp.h>
// The two libraries are looked for separately, so a build may have one without the other; each
// function below tests only the macro it depends on.
#define POSEWALL_HAVE_OPENSSL 1
#endif
#if __has_include(<zlib.h>)
#include <zlib.h>
#define POSEWALL_HAVE_ZLIB 1
#endif

#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "sdk/analytics/EventRules.h"
#include "sdk/analytics/Sender.h"
#include "sdk/common/Deflate.h"
#include "sdk/common/Sha256.h"

namespace sdk::analytics {

namespace {
// Far beyond what one batch may hold, but an endless file (/dev/zero) is refused.
constexpr size_t kMaxLogBytes = size_t{256} << 20;
}  // namespace

// out is assigned after the last step that can fail, so a returned reason leaves the caller's
// batch as it was. A log without a usable line still succeeds, with the body "[]" and Events at 0.
// sent is a copy because its counts are used up while reading.
std::string BuildCollectorBatch(const std::filesystem::path& eventLog, bool gzip, CollectorBatch& out,
                                std::map<std::string, int64_t> sent) {
    std::string error;
    std::optional<std::string> text = engine::ReadTextFile(eventLog, kMaxLogBytes, error);
    if (!text) return "cannot read the event log " + eventLog.string() + ": " + error;

    CollectorBatch batch;
    // One set per part position, index 0 for part 1. The status is not part of the key, so
    // "Start:game" and "Fail:game" count as one value.
    std::set<std::string> uniqueParts[3];
    std::string body = "[";
    size_t lineNo = 0;
    for (size_t start = 0; start < text->size();) {
        size_t nl = text->find('\n', start);
        const bool complete = nl != std::string::npos;
        std::string_view line(text->data() + start, (complete ? nl : text->size()) - start);
        start = complete ? nl + 1 : text->size();
        // Counted before the blank-line test, so reported numbers match the line numbers of the
        // file itself.
        ++lineNo;
        if (line.empty()) continue;
        const std::string where = eventLog.filename().string() + " line " + std::to_string(lineNo) + ": ";
        if (!complete) {
            batch.Skipped.push_back(where + "cut short (no end of line)");
            continue;
        }
        std::optional<nlohmann::json> parsed = engine::ParseJson(line, error, kEventLineLimits);
        if (!parsed) {
            batch.Skipped.push_back(where + error);
            continue;
        }
        const nlohmann::json& event = *parsed;
        if (std::vector<std::string> broken = CheckCollectorEvent(event); !broken.empty()) {
            std::string reasons;
            for (const std::string& b : broken) reasons += (reasons.empty() ? "" : "; ") + b;
            batch.Skipped.push_back(where + reasons);
            continue;
        }
        // The digest is taken over the raw line, since dump() may order or space the fields
        // differently. With a count of 2 and three equal lines, the first two go to AlreadySent
        // and the third into the batch. Lines that broke a rule were left out earlier and use up
        // no count.
        if (!sent.empty()) {
            auto it = sent.find(Sender::LineDigest(line));
            if (it != sent.end() && it->second > 0) {
                --it->second;
                batch.AlreadySent.push_back(lineNo);
                continue;
            }
        }
        if (event.value("category", "") == "progression" &&
            event.value("event_id", nlohmann::json()).is_string()) {
            // "Start:game:level:12": the parts come after the status.
            const std::string id = event["event_id"];
            // For "Start:game:level:12" from is 5, 10 and then 16, which gives "game", "level" and
            // "12"; after the last part to is npos, and that ends the loop.
            size_t part = 0;
            for (size_t from = id.find(':'); from != std::string::npos && part < 3; ++part) {
                const size_t to = id.find(':', from + 1);
                uniqueParts[part].insert(id.substr(from + 1, to == std::string::npos ? to : to - from - 1));
                from = to;
            }
        }
        if (batch.Events++ > 0) body += ',';
        body += event.dump();
    }
    body += ']';
    for (size_t part = 0; part < 3; ++part)
        if (uniqueParts[part].size() > kProgressionPartAdvice)
            batch.Advice.push_back("progression part " + std::to_string(part + 1) + " has " +
                                   std::to_string(uniqueParts[part].size()) +
                                   " unique values; the collector advises at most " +
                                   std::to_string(kProgressionPartAdvice));

    if (gzip) {
        batch.Body = Gzip(body);
        // Even empty input makes a gzip header and trailer, so an empty result can only mean
        // failure.
        if (batch.Body.empty()) return "cannot compress the batch of " + eventLog.string();
        batch.Gzipped = true;
    } else {
        batch.Body = std::move(body);
    }
    out = std::move(batch);
    return {};
}

std::string CollectorAuthorization(std::string_view body, std::string_view secretKey) {
#ifndef POSEWALL_HAVE_OPENSSL
    const Sha256Digest digest = HmacSha256(secretKey, body);
    return Base64(digest.data(), digest.size());
#else
    unsigned char digest[EVP_MAX_MD_SIZE];
    size_t length = 0;
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, secretKey.data(), secretKey.size(),
                   reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest, sizeof digest,
                   &length))
        return {};
    // Base64 takes 4 characters for every 3 bytes begun: 32 digest bytes give 4 * 11 = 44.
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator and is
    // not in the count it returns.
    std::string encoded(4 * ((length + 2) / 3), '\0');
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest, static_cast<int>(length));
    if (written < 0) return {};
    encoded.resize(static_cast<size_t>(written));
    return encoded;
#endif
}

std::string Gzip(std::string_view data) {
#ifndef POSEWALL_HAVE_ZLIB
    return sdk::GzipFixedHuffman(data);
#else
    z_stream zs{};
    // 15 + 16: the largest window, with the gzip header and trailer rather than zlib's.
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound has to follow deflateInit2, as the bound depends on the chosen settings. With
    // that much room a single Z_FINISH call can complete the stream.
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&zs, Z_FINISH);
    const size_t produced = zs.total_out;
    deflateEnd(&zs);
    // Anything but Z_STREAM_END means an unfinished stream, so no partial output is returned. On
    // success the resize cuts off the unused rest of the bound.
    if (result != Z_STREAM_END) return {};
    out.resize(produced);
    return out;
#endif
}

bool Gunzip(std::string_view data, size_t maxBytes, std::string& out, std::string& error) {
#ifndef POSEWALL_HAVE_ZLIB
    (void)data;
    (void)maxBytes;
    out.clear();
    error = "gzip is not in this build";
    return false;
#else
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) {
        error = "cannot start unpacking";
        return false;
    }
    out.clear();
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    char chunk[16384];
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        // The whole input is handed over at the start, so a truncated body first yields what it
        // can and then gives Z_BUF_ERROR once no progress is possible. Empty data takes the same
        // path and is reported as "cut short".
        result = inflate(&zs, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            error = result == Z_BUF_ERROR ? "cut short" : "not gzip data";
            break;
        }
        out.append(chunk, sizeof chunk - zs.avail_out);
        if (out.size() > maxBytes) {
            error = "too large";
            break;
        }
    }
    inflateEnd(&zs);
    if (result != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
#endif
}

}  // namespace sdk::analytics
