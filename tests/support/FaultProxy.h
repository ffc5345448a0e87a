#pragma once
// A proxy of ours on the loopback that stands between the game and a local server and misbehaves as
// networks and collectors do: each request takes the next step of a script (after it runs out, every
// request passes). It listens on 127.0.0.1 only and forwards only to 127.0.0.1.
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class FaultProxy {
public:
    enum class Fault {
        Pass,
        // Answers with that status itself; the server never sees the request.
        Status,
        // Waits, then passes.
        Delay,
        // Closes the connection before any answer; the server never sees the request.
        Drop,
        // Passes, then closes the connection instead of answering: the server took it, the client
        // never hears so.
        DropAnswer,
    };
    struct Step {
        Fault fault = Fault::Pass;
        int status = 0;
        double seconds = 0;
    };

    FaultProxy();
    ~FaultProxy();
    // Empty on success.
    std::string Start(int upstreamPort, std::vector<Step> script);
    std::string Address() const;
    size_t Requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace testing_support
