/*
 * Turns the event log of a data folder into one request body on disk and prints the signature and
 * the curl line that would post it. Run takes the secret from the build settings, asks the sender
 * which events were already answered 200, has the batch built without them, signs the body and
 * writes those same bytes. Notes and errors go to err, the result to out. The exit status is 2
 * when a step fails, 1 when no event is left to write, and 0 otherwise.
 */
#include "app/commands/AnalyticsBatchCommand.h"

#include <fstream>
#include <map>
#include <ostream>

#include <CLI/CLI.hpp>

#include "app/Startup.h"
#include "engine/core/BuildSettings.h"
#include "engine/prefs/DataDir.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/CollectorBatch.h"
#include "sdk/analytics/Sender.h"

namespace app {
namespace {

constexpr const char* kName = "posewall analytics-batch: ";

// The callbacks keep a reference to o, so it must outlive the parse. An option that is not given
// leaves its optional unset, which is how Run tells a missing folder name from an empty one.
void Declare(CLI::App& c, Options& o) {
    c.add_option_function<std::string>(
         "--data-dir", [&o](const std::string& v) { o.dataDir = v; },
         "the data folder whose event log is read (default: the XDG data folder)")
        ->type_name("DIR");
    c.add_option_function<std::string>(
         "--out", [&o](const std::string& v) { o.analyticsBatch.out = v; },
         "where the request body is written (default: analytics_batch.json or .json.gz in the data folder)")
        ->type_name("FILE");
    c.add_flag("--gzip", o.analyticsBatch.gzip, "gzip the body, as the collector prefers");
    c.add_option_function<std::string>(
         "--settings", [&o](const std::string& v) { o.settingsFile = v; },
         "the build settings with the game key and secret key (default: the shipped file)")
        ->type_name("FILE");
}

// One word for a POSIX shell, whatever it holds.
std::string ShellWord(const std::string& text) {
    std::string out = "'";
    // Between single quotes a shell takes every character as it stands except the quote itself, so
    // each quote closes the word, adds an escaped one and opens it again: it's becomes 'it'\''s'.
    // An empty text gives '', still one word.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int Run(const Options& o, std::ostream& out, std::ostream& err) {
    // Joined to an empty folder, the log's name would be a relative path, and the log of the
    // current directory would be read.
    if (o.dataDir && o.dataDir->empty()) {
        err << kName << "--data-dir: the folder name is empty\n";
        return 2;
    }
    if (std::string error = LoadBuildSettings(o); !error.empty()) {
        err << kName << error << "\n";
        return 2;
    }
    const engine::BuildSettings& settings = engine::BuildSettings::Current();
    // The secret signs the body and is never shown: a missing one is named by its key only.
    const std::string secret = settings.GetString("analytics.secret_key");
    if (secret.empty()) {
        err << kName << "the build settings " << settings.Path().string()
            << " have no analytics.secret_key to sign the body with\n";
        return 2;
    }

    const std::filesystem::path dir = o.dataDir.value_or(engine::DefaultDataDir());
    const std::filesystem::path log = dir / sdk::analytics::Analytics::EventLogFileName;
    // What the game's own sender had answered 200 is not posted again: it would count twice.
    std::map<std::string, int64_t> sent;
    // A failure here ends the run instead of passing for "nothing sent yet", which would put
    // counted events into the body again.
    if (std::string error; !sdk::analytics::Sender::SentCounts(dir, sent, error)) {
        err << kName << error << "\n";
        return 2;
    }
    sdk::analytics::CollectorBatch batch;
    if (std::string error = sdk::analytics::BuildCollectorBatch(log, o.analyticsBatch.gzip, batch, sent);
        !error.empty()) {
        err << kName << error << "\n";
        return 2;
    }
    // Skipped events and advice are only reported; neither changes the exit status.
    for (const std::string& s : batch.Skipped) err << kName << "left out " << s << "\n";
    for (const std::string& a : batch.Advice) err << kName << "warning: " << a << "\n";
    if (!batch.AlreadySent.empty()) {
        // Which ones, by line of the log; a long run of them is cut short.
        constexpr size_t kNamed = 20;
        std::string lines;
        // With 25 entries the first 20 are named and ", ..." follows; with exactly 20 there is no
        // ellipsis.
        for (size_t i = 0; i < batch.AlreadySent.size() && i < kNamed; ++i)
            lines += (i ? ", " : "") + std::to_string(batch.AlreadySent[i]);
        if (batch.AlreadySent.size() > kNamed) lines += ", ...";
        err << kName << "left out " << batch.AlreadySent.size()
            << " events the game has already sent to the collector (answered 200): "
            << log.filename().string() << " line " << lines << "\n";
    }
    // Checked after the notes above, so the user has seen why events were left out. A file from an
    // earlier run is not touched.
    if (batch.Events == 0) {
        err << kName << "no event of " << log.string() << " is one the collector takes; nothing written\n";
        return 1;
    }

    // The signature covers the body as it will be posted, after any compression. Changing a byte
    // of batch.Body between here and the write would make it invalid.
    const std::string auth = sdk::analytics::CollectorAuthorization(batch.Body, secret);
    if (auth.empty()) {
        err << kName << "the HMAC-SHA256 of the body could not be computed\n";
        return 2;
    }
    const std::filesystem::path file = o.analyticsBatch.out.value_or(
        dir / (batch.Gzipped ? "analytics_batch.json.gz" : "analytics_batch.json"));
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(batch.Body.data(), static_cast<std::streamsize>(batch.Body.size()));
        // Closed before the test, because buffered bytes may reach the disk only now: a full disk
        // then shows in the stream's state. A failed open is caught by the same test.
        f.close();
        if (!f) {
            err << kName << "cannot write " << file.string() << "\n";
            return 2;
        }
    }
    // Only a warning: the file stays, and the signature is still printed.
    if (batch.Body.size() > sdk::analytics::kCollectorMaxBodyBytes)
        err << kName << "the body is " << batch.Body.size() << " bytes; the collector takes at most "
            << sdk::analytics::kCollectorMaxBodyBytes << (batch.Gzipped ? "" : " (--gzip makes it smaller)")
            << "\n";

    out << batch.Events << " events, " << batch.Body.size() << " bytes" << (batch.Gzipped ? " gzip" : "")
        << ", written to " << file.string() << "\n";
    out << "Authorization: " << auth << "\n";
    const std::string collector = settings.GetString("analytics.collector_url");
    const std::string gameKey = settings.GetString("analytics.game_key");
    // These two serve the address alone, so without them the body and its signature still count as
    // a success.
    if (collector.empty() || gameKey.empty()) {
        out << "(the build settings lack analytics.collector_url or analytics.game_key for the address)\n";
        return 0;
    }
    // --data-binary posts the file unchanged, while curl's plain -d would strip line breaks and so
    // break the signature.
    out << "curl -X POST " << ShellWord(collector + "/v2/" + gameKey + "/events")
        << " -H 'Content-Type: application/json'" << (batch.Gzipped ? " -H 'Content-Encoding: gzip'" : "")
        << " -H " << ShellWord("Authorization: " + auth) << " --data-binary @" << ShellWord(file.string())
        << "\n";
    return 0;
}

}  // namespace

const Command& AnalyticsBatchCommand() {
    static const Command command{"analytics-batch",
                                 "write the analytics events the collector takes as its request body, with "
                                 "the Authorization to post it",
                                 &Declare, &Run};
    return command;
}

}  // namespace app
