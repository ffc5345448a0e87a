#pragma once
// A local server that speaks the analytics collector's REST API and the remote-configuration
// service's template API, for tests and for people without an account. The collector checks what
// the real one checks: the game key of the address, the Authorization (base64 HMAC-SHA256 of the raw
// body with the secret key), gzip when the body says so, the 1 MB limit of a body and each event's
// published rules; it answers 200, 400 (with the rejected events and their reasons; the valid ones
// of the batch are kept), 401 and 413 as the collector does, and stores what it accepts in SQLite
// in its data folder. The template is served from a file with an ETag, and 304 to a matching
// If-None-Match. It binds to 127.0.0.1 unless told otherwise, and serves on a thread of its own.
// A page of an allowed origin may call it from a browser: its answers carry the CORS headers, and
// a preflight is answered for the methods and headers the game's clients send.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sdk::server {

struct ServiceServerOptions {
    std::string Host = "127.0.0.1";
    // 0 takes a free port; Port() tells which.
    int Port = 0;
    // Where the accepted events are stored ("collector.db") and the template is looked for.
    std::filesystem::path DataDir;
    std::string GameKey;
    std::string SecretKey;
    // The remote-configuration template; empty serves DataDir/remote_config.json when it exists.
    std::filesystem::path TemplateFile;
    // What init answers: false tells the game to send nothing.
    bool Enabled = true;
    // The origins of web pages allowed to call it from a browser (CORS), each "scheme://host:port"
    // as the browser sends it, or "*" for any; empty allows the pages served from this machine's
    // loopback (http://127.0.0.1:N, http://localhost:N, http://[::1]:N). The answers carry no
    // cookies or credentials either way: every call is still checked as any other.
    std::vector<std::string> AllowedOrigins = {};
};

class ServiceServer {
public:
    // The path the template is served at, after the address of the server.
    static constexpr const char* kTemplatePath = "/v1/projects/posewall/remoteConfig";
    static constexpr const char* kStoreFileName = "collector.db";

    ServiceServer();
    ~ServiceServer();
    ServiceServer(const ServiceServer&) = delete;
    ServiceServer& operator=(const ServiceServer&) = delete;

    // Binds and starts serving. Empty on success; otherwise why it could not.
    [[nodiscard]] std::string Start(const ServiceServerOptions& options);
    void Stop();
    int Port() const;
    // "http://127.0.0.1:PORT".
    std::string Address() const;

    // The accepted events, as stored (their JSON text), oldest first.
    std::vector<std::string> StoredEvents() const;
    // Requests answered, by kind.
    size_t InitCalls() const;
    size_t EventCalls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace sdk::server
