#pragma once
// The engine's one HTTP interface for the network clients (the analytics sender, the remote
// configuration fetch). A request is handed to a transport that runs on worker threads of the
// client, never on the main thread; its answer waits until the main thread delivers it (the pump of
// the current world does, once a frame), so callers see answers between frames as they see every
// other outside event. The null transport answers every request with a network error and touches
// no network: it is the client's default, so a run that configures no endpoint sends nothing.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace engine::net {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse;

struct HttpRequest {
    std::string Method = "GET";
    std::string Url;
    HttpHeaders Headers;
    std::string Body;
    // The whole exchange, connection included.
    double TimeoutSeconds = 10.0;
    // Run on the worker just before the request goes out: costly preparation of the body
    // (compression, signing) that must not hold up a frame.
    std::function<void(HttpRequest&)> Prepare;
    // Run on the worker once the answer is in, before it waits for the main thread: the costly
    // part of taking it in (a database write) that must not hold up a frame either.
    std::function<void(const HttpResponse&)> Finish;
};

struct HttpResponse {
    // 0 when no answer came (no connection, a timeout, a dropped connection); Error then says why.
    int Status = 0;
    std::string Error;
    HttpHeaders Headers;
    std::string Body;

    // The first header of that name, compared without case; empty when absent.
    std::string Header(std::string_view name) const;
};

// Carries out one request, blocking; called on a worker thread, one request per call.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpResponse Perform(const HttpRequest& request) = 0;
    // Makes the requests under way end at once with an error (any thread): the client is going.
    virtual void CancelAll() {}

    // A platform without threads (the browser) cannot block a worker on a request. Its transport
    // says so here and takes requests through Begin instead of Perform: Begin returns at once and,
    // later, on the main thread but outside any frame, runs the request's Prepare, sends it, runs
    // its Finish and calls done with the answer. Its client then runs no workers.
    virtual bool Nonblocking() const { return false; }
    virtual void Begin(HttpRequest request, std::function<void(HttpResponse)> done);
};

// Answers "no network" at once.
std::unique_ptr<HttpTransport> MakeNullTransport();
// libcurl; https peers are verified against the system's certificates (the native build).
std::unique_ptr<HttpTransport> MakeCurlTransport();
// The browser's fetch (the web build): nonblocking, the page's origin and CORS rules apply.
std::unique_ptr<HttpTransport> MakeFetchTransport();

class HttpClient {
public:
    using Done = std::function<void(const HttpResponse&)>;

    explicit HttpClient(std::unique_ptr<HttpTransport> transport, int workers = 2);
    // Cancels the requests under way and waits for their workers; answers not yet delivered are
    // dropped (an event stays queued until an answer is taken in).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request; done runs later on the main thread, in Deliver, never inside Send.
    void Send(HttpRequest request, Done done);
    // Runs the callbacks of the answers that have arrived, in the order they arrived. A callback may
    // send again; its answer is delivered at a later call.
    void Deliver();
    // Sent and not yet delivered.
    size_t Pending() const;
    // Blocks until every request sent has an answer waiting for Deliver, or seconds have passed
    // (the exit of the program, and tests). True when nothing is still under way. A nonblocking
    // transport's answers come only when the main thread returns to its event loop, so there it
    // waits for nothing and says whether anything is under way.
    bool WaitAnswered(double seconds);

    // The process's client: the null transport until a program or test installs another. The pump
    // of a world delivers its answers.
    static HttpClient& Shared();
    static void SetSharedTransport(std::unique_ptr<HttpTransport> transport);
    // Delivers the shared client's answers once a frame on the current world (idempotent).
    static void EnsurePump();

private:
    struct Job {
        HttpRequest request;
        Done done;
    };
    struct Answer {
        HttpResponse response;
        Done done;
    };
    void Work();
    void Arrived(HttpResponse response, Done done);

    std::unique_ptr<HttpTransport> m_transport;
    // A nonblocking transport's late answers find the client gone once this has expired.
    std::shared_ptr<HttpClient*> m_self;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_answered;
    std::deque<Job> m_jobs;
    std::deque<Answer> m_answers;
    size_t m_running = 0;
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};

}  // namespace engine::net
