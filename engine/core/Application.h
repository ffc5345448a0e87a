#pragma once
// The running application as the operating system knows it: its identifier and the hand-off of URLs
// to the system. There is no browser or store app here, so an opened URL is logged and recorded for tests.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application {
public:
    // The package identifier of the build, empty until the app sets it from the build settings at start-up.
    static const std::string& Identifier();
    static void SetIdentifier(std::string_view identifier);

    // Hands the URL to the system: logs "OpenURL: <url>" and records it.
    static void OpenURL(std::string_view url);
    // Every URL opened since the last clear, oldest first.
    static const std::vector<std::string>& OpenedURLs();
    static void ClearOpenedURLs();

    // Percent-encodes everything but the unreserved characters (letters, digits, "-._~"), so a value can
    // sit in a URL query without changing its structure.
    static std::string PercentEncode(std::string_view text);
};

}  // namespace engine
