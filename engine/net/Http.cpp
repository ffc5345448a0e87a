/*
 * Moves requests from the main thread to a transport and brings the answers back. With a blocking
 * transport, Send queues a job, a worker takes it through Prepare, Perform and Finish, and Arrived
 * stores the answer until Deliver runs its callback. A nonblocking transport skips the queue and
 * workers, and its answers reach Arrived through the function given to Begin. One mutex guards the
 * two queues, the running count and the stop flag, and it is not held while request hooks,
 * transport calls or callbacks run. HttpPump calls Deliver on the shared client from the world's
 * input phase.
 */
#include "engine/net/Http.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "engine/core/World.h"

namespace engine::net {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char may hold, hence the
               // casts. The size test comes first because equal reads as many characters from b as
               // a has.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

class NullTransport final : public HttpTransport {
public:
    HttpResponse Perform(const HttpRequest&) override {
        HttpResponse r;
        r.Error = "no network (null transport)";
        return r;
    }
};

// Hands the shared client's answers to the game between frames, before the frame's input.
class HttpPump final : public engine::WorldSystem {
public:
    int Order() const override { return -110; }
    // The client is looked up at each call rather than kept, so the pump carries on with a client
    // that SetSharedTransport puts in later.
    void Input() override { HttpClient::Shared().Deliver(); }
    // Answers are the platform's: they come in while the game is paused too.
    bool InputWhilePaused() const override { return true; }
};

std::unique_ptr<HttpClient>& SharedSlot() {
    static std::unique_ptr<HttpClient> client;
    return client;
}

}  // namespace

std::string HttpResponse::Header(std::string_view name) const {
    for (const auto& [k, v] : Headers)
        if (SameName(k, name)) return v;
    return {};
}

std::unique_ptr<HttpTransport> MakeNullTransport() {
    return std::make_unique<NullTransport>();
}

// This default does everything before it returns, so done runs inside the call. HttpClient copes
// with that because its done only queues the answer through Arrived.
void HttpTransport::Begin(HttpRequest request, std::function<void(HttpResponse)> done) {
    if (request.Prepare) request.Prepare(request);
    HttpResponse response = Perform(request);
    if (request.Finish) request.Finish(response);
    done(std::move(response));
}

HttpClient::HttpClient(std::unique_ptr<HttpTransport> transport, int workers)
    : m_transport(transport ? std::move(transport) : MakeNullTransport()),
      m_self(std::make_shared<HttpClient*>(this)) {
    if (m_transport->Nonblocking()) return;
    // Started in the body, once every member the workers use is built. A count of zero or less
    // still gives one worker, as otherwise queued jobs would never run.
    for (int i = 0; i < std::max(1, workers); ++i) m_workers.emplace_back([this] { Work(); });
}

HttpClient::~HttpClient() {
    // A nonblocking transport's answers still to come are dropped from here on.
    m_self.reset();
    {
        // Setting the flag under the lock keeps a worker from missing the wake-up between testing
        // its condition and going to sleep.
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    // A peer that never answers must not hold the program's exit for a whole timeout.
    m_transport->CancelAll();
    m_wake.notify_all();
    for (std::thread& t : m_workers) t.join();
}

void HttpClient::Send(HttpRequest request, Done done) {
    if (m_transport->Nonblocking()) {
        {
            // The lock ends before Begin, which may call Arrived at once and lock the same mutex
            // again.
            std::lock_guard lock(m_mutex);
            ++m_running;
        }
        std::weak_ptr<HttpClient*> self = m_self;
        m_transport->Begin(std::move(request), [self, done = std::move(done)](HttpResponse response) mutable {
            if (std::shared_ptr<HttpClient*> client = self.lock())
                (*client)->Arrived(std::move(response), std::move(done));
        });
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({std::move(request), std::move(done)});
    }
    m_wake.notify_one();
}

void HttpClient::Arrived(HttpResponse response, Done done) {
    {
        // The count drops and the answer is stored under one lock, so Pending never misses a
        // request in between. Work does the same when it moves a job from the queue to the running
        // count.
        std::lock_guard lock(m_mutex);
        --m_running;
        m_answers.push_back({std::move(response), std::move(done)});
    }
    m_answered.notify_all();
}

void HttpClient::Work() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            ++m_running;
        }
        if (job.request.Prepare) job.request.Prepare(job.request);
        HttpResponse response = m_transport->Perform(job.request);
        // Finish also sees failed and cancelled exchanges, so it has to check Status itself.
        if (job.request.Finish) job.request.Finish(response);
        Arrived(std::move(response), std::move(job.done));
    }
}

void HttpClient::Deliver() {
    // Only what has arrived by now: a callback's own request is answered at a later call.
    std::deque<Answer> ready;
    {
        std::lock_guard lock(m_mutex);
        if (m_answers.empty()) return;
        ready.swap(m_answers);
    }
    // Runs without the lock, so a callback can call Send or Pending without deadlock. The answers
    // taken here have already left Pending's count.
    for (Answer& a : ready)
        if (a.done) a.done(a.response);
}

size_t HttpClient::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_jobs.size() + m_running + m_answers.size();
}

bool HttpClient::WaitAnswered(double seconds) {
    std::unique_lock lock(m_mutex);
    if (m_transport->Nonblocking()) return m_running == 0;
    // Answers waiting for Deliver do not hold this up: with two jobs finished and none delivered
    // it returns true, while Pending still gives 2.
    return m_answered.wait_for(lock, std::chrono::duration<double>(seconds),
                               [this] { return m_jobs.empty() && m_running == 0; });
}

HttpClient& HttpClient::Shared() {
    std::unique_ptr<HttpClient>& slot = SharedSlot();
    if (!slot) slot = std::make_unique<HttpClient>(MakeNullTransport());
    return *slot;
}

void HttpClient::SetSharedTransport(std::unique_ptr<HttpTransport> transport) {
    std::unique_ptr<HttpClient>& slot = SharedSlot();
    // The old client goes first, joining its workers and dropping undelivered answers, before the
    // new one starts. References taken from Shared earlier are invalid afterwards.
    slot.reset();
    slot = std::make_unique<HttpClient>(std::move(transport));
}

void HttpClient::EnsurePump() {
    // Without a current world nothing is added, so the call has to be repeated once there is one.
    if (engine::World* w = engine::World::CurrentOrNull()) w->GetOrAddSystem<HttpPump>();
}

}  // namespace engine::net
