// The analytics event log, as the collector batch reads it: every line that is not empty is either
// in the batch or skipped with a reason, the body is a JSON array of exactly the events taken, each
// of them within the collector's rules, and the gzip body unpacks to the same bytes.
#include <zlib.h>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/analytics/CollectorBatch.h"
#include "sdk/analytics/EventRules.h"

namespace {
std::string Gunzip(const std::string& in) {
    z_stream z{};
    fuzz::Require(inflateInit2(&z, 16 + MAX_WBITS) == Z_OK, "inflate starts");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    std::string out;
    char buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    fuzz::Require(rc == Z_STREAM_END, "the gzip body is complete");
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietProcess();
    const std::string_view text = fuzz::Text(data, size);
    const std::filesystem::path log = fuzz::ScratchDir() / "events.jsonl";
    fuzz::WriteFile(log, text);

    sdk::analytics::CollectorBatch batch;
    const std::string error = sdk::analytics::BuildCollectorBatch(log, false, batch);
    fuzz::Require(error.empty(), "a readable log always gives a batch");
    size_t lines = 0;
    for (size_t start = 0; start < text.size();) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        lines += end > start;
        start = end + 1;
    }
    fuzz::Require(batch.Events + batch.Skipped.size() == lines, "every line is taken or skipped");
    std::string problem;
    std::optional<nlohmann::json> body = engine::ParseJson(batch.Body, problem, {64u << 20, 64});
    fuzz::Require(body && body->is_array() && body->size() == batch.Events, "the body is the events taken");
    for (const auto& e : *body)
        fuzz::Require(sdk::analytics::CheckCollectorEvent(e).empty(), "events keep the rules");

    sdk::analytics::CollectorBatch packed;
    fuzz::Require(sdk::analytics::BuildCollectorBatch(log, true, packed).empty() && packed.Gzipped,
                  "the gzip batch is made");
    fuzz::Require(Gunzip(packed.Body) == batch.Body, "the gzip body unpacks to the same bytes");
    return 0;
}
