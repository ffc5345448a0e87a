// The engine's HTTP transport in the page: the browser's fetch. The page has no threads, so a request
// is never waited for: Begin parks it, a zero-delay timeout runs its Prepare (compression, signing)
// outside the frame that asked, fetch sends it, and its answer comes back through the event loop,
// where Finish runs and the client queues the answer for the pump of the next frame. A page that is
// hidden or being left may get no further turn of its event loop: its requests go out at once, and
// are kept alive by the browser past the page's end (within the browser's 64 KB for such requests).
#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/net/Http.h"

namespace {

using engine::net::HttpRequest;
using engine::net::HttpResponse;

struct Pending {
    HttpRequest request;
    std::function<void(HttpResponse)> done;
};

std::map<int, Pending>& Table() {
    static std::map<int, Pending> table;
    return table;
}

// Headers go to and come from the script as "name\nvalue\n" pairs: neither may hold a line break
// (fetch refuses such a header anyway).
std::string PackHeaders(const engine::net::HttpHeaders& headers) {
    std::string out;
    for (const auto& [name, value] : headers)
        if (name.find('\n') == std::string::npos && value.find('\n') == std::string::npos)
            out += name + '\n' + value + '\n';
    return out;
}

// clang-format off
EM_JS(void, posewall_fetch_defer, (int id), {
    setTimeout(() => Module._posewall_fetch_go(id), 0);
});
EM_JS(int, posewall_fetch_urgent, (), {
    return document.visibilityState === "hidden" || Module.posewallLeaving ? 1 : 0;
});
// The body is bytes (a gzip body is no text); so is the answer's, handed back in the heap. The
// browser sets some headers itself (Content-Length, Accept-Encoding, ...) and drops any request
// that names them, so they are left out. A timeout aborts, as the native transport's does.
EM_JS(void, posewall_fetch_start, (int id, const char* method, const char* url, const char* headers,
                                   const char* body, int bodyLength, double timeoutMs), {
    const forbidden = /^(accept-charset|accept-encoding|access-control-request-.*|connection|content-length|cookie|cookie2|date|dnt|expect|host|keep-alive|origin|referer|te|trailer|transfer-encoding|upgrade|via|proxy-.*|sec-.*)$/i;
    const list = UTF8ToString(headers).split("\n");
    const sent = new Headers();
    for (let i = 0; i + 1 < list.length; i += 2)
        if (!forbidden.test(list[i])) sent.append(list[i], list[i + 1]);
    const controller = new AbortController();
    Module.posewallFetches = Module.posewallFetches || new Map();
    Module.posewallFetches.set(id, controller);
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; controller.abort(); }, timeoutMs);
    const init = { method: UTF8ToString(method), headers: sent, signal: controller.signal,
                   cache: "no-store", credentials: "omit", redirect: "follow" };
    if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
    if ((document.visibilityState === "hidden" || Module.posewallLeaving) && bodyLength <= 60000)
        init.keepalive = true;
    const answer = (status, names, bytes, error) => {
        clearTimeout(timer);
        Module.posewallFetches.delete(id);
        const at = bytes.length ? _malloc(bytes.length) : 0;
        if (at) HEAPU8.set(bytes, at);
        const h = allocateUTF8(names);
        const e = allocateUTF8(error);
        Module._posewall_fetch_done(id, status, h, at, at ? bytes.length : 0, e);
        _free(h);
        _free(e);
        if (at) _free(at);
    };
    fetch(UTF8ToString(url), init)
        .then(async (res) => {
            const bytes = new Uint8Array(await res.arrayBuffer());
            let names = "";
            res.headers.forEach((value, name) => { names += name + "\n" + value + "\n"; });
            answer(res.status, names, bytes, "");
        })
        .catch((e) => answer(0, "", new Uint8Array(0),
                             timedOut ? "timed out" : String(e && e.message ? e.message : e)));
});
EM_JS(void, posewall_fetch_abort_all, (), {
    if (Module.posewallFetches) for (const c of Module.posewallFetches.values()) c.abort();
});
// clang-format on

}  // namespace

extern "C" void posewall_fetch_go(int id);

namespace {

class FetchTransport final : public engine::net::HttpTransport {
public:
    HttpResponse Perform(const HttpRequest&) override {
        HttpResponse r;
        r.Error = "the page cannot wait for an answer";
        return r;
    }
    bool Nonblocking() const override { return true; }
    void Begin(HttpRequest request, std::function<void(HttpResponse)> done) override {
        static int next = 0;
        const int id = ++next;
        Table()[id] = {std::move(request), std::move(done)};
        if (posewall_fetch_urgent())
            posewall_fetch_go(id);
        else
            posewall_fetch_defer(id);
    }
    void CancelAll() override { posewall_fetch_abort_all(); }
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void posewall_fetch_go(int id) {
    auto it = Table().find(id);
    if (it == Table().end()) return;
    HttpRequest& r = it->second.request;
    if (r.Prepare) r.Prepare(r);
    const std::string headers = PackHeaders(r.Headers);
    // The body's bytes stay put until the answer: the entry is not touched before then.
    posewall_fetch_start(id, r.Method.c_str(), r.Url.c_str(), headers.c_str(), r.Body.data(),
                         static_cast<int>(r.Body.size()), r.TimeoutSeconds * 1000.0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void posewall_fetch_done(int id, int status, const char* headers,
                                                         const char* body, int bodyLength,
                                                         const char* error) {
    auto it = Table().find(id);
    if (it == Table().end()) return;
    Pending pending = std::move(it->second);
    Table().erase(it);
    HttpResponse response;
    response.Status = status;
    response.Error = error ? error : "";
    if (status == 0 && response.Error.empty()) response.Error = "no answer";
    if (body && bodyLength > 0) response.Body.assign(body, static_cast<size_t>(bodyLength));
    const std::string text = headers ? headers : "";
    for (size_t at = 0; at < text.size();) {
        const size_t nameEnd = text.find('\n', at);
        if (nameEnd == std::string::npos) break;
        const size_t valueEnd = text.find('\n', nameEnd + 1);
        if (valueEnd == std::string::npos) break;
        response.Headers.emplace_back(text.substr(at, nameEnd - at),
                                      text.substr(nameEnd + 1, valueEnd - nameEnd - 1));
        at = valueEnd + 1;
    }
    if (pending.request.Finish) pending.request.Finish(response);
    pending.done(std::move(response));
}

namespace engine::net {

std::unique_ptr<HttpTransport> MakeFetchTransport() {
    return std::make_unique<FetchTransport>();
}

}  // namespace engine::net
