/*
 * Performs a single HTTP request per call on a libcurl easy handle of its own, blocking the
 * calling thread until the exchange ends. Perform sets up the handle, then libcurl calls back into
 * three free functions that share one Received on Perform's stack: headers and body go into the
 * response, and the progress call watches the cancel flag. That flag belongs to the transport, so
 * one CancelAll reaches the transfers of every thread using it. A failed transfer comes back as
 * Status 0 with a text in Error.
 */
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/net/Http.h"

namespace engine::net {

namespace {

// Far more than any answer of the services; a peer that sends more is cut off.
constexpr size_t kMaxAnswerBytes = size_t{8} << 20;

struct Received {
    HttpResponse* response;
    const std::atomic<bool>* cancelled;
    // Lets Perform tell a body cut off by OnBody from other failures, since libcurl reports only a
    // general write error for it.
    bool tooLarge = false;
};

// Called by libcurl about once a second and at every chunk: non-zero ends the transfer.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Received*>(user)->cancelled->load() ? 1 : 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Received*>(user);
    const size_t n = size * count;
    // Checked before the append, so the body never passes the limit: with 8388600 bytes held, a
    // chunk of 8 is taken and one of 9 is refused. Returning 0 for a non-empty chunk makes libcurl
    // end the transfer.
    if (r->response->Body.size() + n > kMaxAnswerBytes) {
        r->tooLarge = true;
        return 0;
    }
    r->response->Body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Received*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    // A new status line (a redirect or 100 Continue) starts the headers again.
    if (line.starts_with("HTTP/")) r->response->Headers.clear();
    // Only the first colon splits, so a value keeps its own colons. A line without one, such as
    // the blank line that ends the headers, adds nothing.
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        auto trim = [](std::string_view s) {
            while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
            while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' '))
                s.remove_suffix(1);
            return std::string(s);
        };
        r->response->Headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    // Skipped lines must report their full length too, or libcurl takes the header as failed.
    return n;
}

class CurlTransport final : public HttpTransport {
public:
    CurlTransport() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    HttpResponse Perform(const HttpRequest& request) override {
        HttpResponse response;
        CURL* curl = curl_easy_init();
        if (!curl) {
            response.Error = "cannot start a transfer";
            return response;
        }
        Received received{&response, &m_cancelled};
        curl_slist* headers = nullptr;
        for (const auto& [k, v] : request.Headers)
            headers = curl_slist_append(headers, (k + ": " + v).c_str());
        // No "Expect: 100-continue" round trip before a body.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_URL, request.Url.c_str());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
        if (request.Method != "GET" && request.Method != "HEAD") {
            // libcurl keeps this pointer without copying, so the body must stay unchanged until
            // the transfer ends. The explicit size lets it hold zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.Body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
        }
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // libcurl reads a timeout of 0 as no limit, so zero or negative seconds become 1 ms.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::max(0.001, request.TimeoutSeconds) * 1000));
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &received);
        const CURLcode code = curl_easy_perform(curl);
        // An HTTP error status is still a completed transfer: a 404 arrives as Status 404 with its
        // body and an empty Error.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            response.Status = static_cast<int>(status);
        } else {
            response.Status = 0;
            response.Error =
                received.tooLarge ? "the answer is larger than the client takes" : curl_easy_strerror(code);
            response.Body.clear();
            response.Headers.clear();
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return response;
    }

    void CancelAll() override { m_cancelled = true; }

private:
    // Never set back to false: a Perform begun after CancelAll is ended by its progress callback
    // as well.
    std::atomic<bool> m_cancelled{false};
};

}  // namespace

std::unique_ptr<HttpTransport> MakeCurlTransport() {
    return std::make_unique<CurlTransport>();
}

}  // namespace engine::net
