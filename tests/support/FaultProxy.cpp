/*
 * Runs an HTTP server on the loopback and answers each GET or POST by the next step of a script:
 * with a status of its own, with an answer cut short, or by sending the request on to the upstream
 * port. Start stores the script and installs the handlers before it starts the listening thread.
 * The library runs handlers on its own threads, so the position in the script moves under a lock.
 * Content-Encoding travels under a private header name from the pre-routing handler to Forward,
 * which gives it its real name back.
 */
#include "tests/support/FaultProxy.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <httplib.h>

namespace testing_support {

namespace {
constexpr const char* kRawEncoding = "X-Proxy-Content-Encoding";
}

struct FaultProxy::Impl {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    int upstream = 0;
    std::mutex mutex;
    std::vector<Step> script;
    size_t next = 0;
    std::atomic<size_t> requests{0};

    // With a script of Drop, Status the first request is cut off and the second gets the status;
    // from the third on, next stays at 2 and the default Step passes.
    Step Take() {
        std::lock_guard lock(mutex);
        ++requests;
        return next < script.size() ? script[next++] : Step{};
    }

    void Forward(const httplib::Request& req, httplib::Response& res) {
        httplib::Client client("127.0.0.1", upstream);
        client.set_decompress(false);
        client.set_read_timeout(10, 0);
        httplib::Headers headers;
        for (const auto& [k, v] : req.headers) {
            if (k == kRawEncoding)
                headers.emplace("Content-Encoding", v);
            else if (k == "Authorization" || k == "If-None-Match")
                headers.emplace(k, v);
        }
        const std::string type = req.get_header_value("Content-Type");
        httplib::Result r = req.method == "POST" ? client.Post(req.path, headers, req.body,
                                                               type.empty() ? "application/json" : type)
                                                 : client.Get(req.path, headers);
        // No answer from the upstream, such as a refused connection or a read that waits longer
        // than 10 seconds, reaches the client as a 502.
        if (!r) {
            res.status = 502;
            return;
        }
        res.status = r->status;
        res.body = r->body;
        for (const char* h : {"ETag", "Content-Type"})
            if (r->has_header(h)) res.set_header(h, r->get_header_value(h));
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        const Step step = Take();
        auto cut = [&res] {
            // Headers of an answer whose body never comes: the connection closes under the client.
            // (A body already set would be sent in place of the provider.)
            res.body.clear();
            // The headers promise 1024 bytes, but the provider gives up on its first call, before
            // writing one.
            res.set_content_provider(1024, "application/json",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
        };
        switch (step.fault) {
            case Fault::Status:
                res.status = step.status;
                res.set_content("{}", "application/json");
                return;
            case Fault::Drop:
                cut();
                return;
            case Fault::Delay:
                std::this_thread::sleep_for(std::chrono::duration<double>(step.seconds));
                return Forward(req, res);
            case Fault::DropAnswer:
                // Forward must finish before the cut, so that the upstream has handled the request
                // by the time the client loses the answer.
                Forward(req, res);
                cut();
                return;
            case Fault::Pass:
                return Forward(req, res);
        }
    }
};

FaultProxy::FaultProxy() : m(std::make_unique<Impl>()) {}

FaultProxy::~FaultProxy() {
    // There is no thread when Start was not called or could not bind. Otherwise stop ends the
    // listening loop so that join can return, and the join must come before m is freed, since the
    // handlers hold a plain pointer to it.
    if (m->thread.joinable()) {
        m->http.stop();
        m->thread.join();
    }
}

std::string FaultProxy::Start(int upstreamPort, std::vector<Step> script) {
    m->upstream = upstreamPort;
    m->script = std::move(script);
    // Bodies pass as sent: the signature is of the raw bytes (the library would unpack gzip).
    m->http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        auto& headers = const_cast<httplib::Request&>(req).headers;
        if (auto it = headers.find("Content-Encoding"); it != headers.end()) {
            // Copied first, because erase destroys the string that the iterator points to.
            std::string v = it->second;
            headers.erase(it);
            headers.emplace(kRawEncoding, v);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    Impl* impl = m.get();
    m->http.Post(".*", [impl](const httplib::Request& q, httplib::Response& r) { impl->Handle(q, r); });
    m->http.Get(".*", [impl](const httplib::Request& q, httplib::Response& r) { impl->Handle(q, r); });
    // Bound here and not in the thread, so that Address has the real port as soon as Start
    // returns.
    m->port = m->http.bind_to_any_port("127.0.0.1");
    if (m->port <= 0) return "the proxy cannot listen on 127.0.0.1";
    m->thread = std::thread([impl] { impl->http.listen_after_bind(); });
    return {};
}

std::string FaultProxy::Address() const {
    return "http://127.0.0.1:" + std::to_string(m->port);
}

// Counted when a step is taken, so requests that are dropped or still delayed are included.
size_t FaultProxy::Requests() const {
    return m->requests;
}

}  // namespace testing_support
