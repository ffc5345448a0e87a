/*
 * Keeps the identifier and the list of opened URLs as process-wide values, and encodes text for
 * use in URLs. Both values live in function-local statics reached through helpers, so they are
 * constructed on first use, even by a caller running during static initialisation.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
// Empty until the build settings provide it: the identifier is a setting of the build, not of the code.
std::string& IdentifierValue() {
    static std::string id;
    return id;
}
std::vector<std::string>& Opened() {
    static std::vector<std::string> urls;
    return urls;
}
}  // namespace

const std::string& Application::Identifier() {
    return IdentifierValue();
}
void Application::SetIdentifier(std::string_view identifier) {
    IdentifierValue() = std::string(identifier);
}

void Application::OpenURL(std::string_view url) {
    std::string line = "OpenURL: ";
    line.append(url);
    Log::Info(line);
    // Stores its own copy, so the caller's view need not outlive the call. The list grows until
    // ClearOpenedURLs.
    Opened().emplace_back(url);
}

const std::vector<std::string>& Application::OpenedURLs() {
    return Opened();
}
void Application::ClearOpenedURLs() {
    Opened().clear();
}

// Works byte by byte, so a UTF-8 character gives one escape for each of its bytes: "é" is C3 A9
// and becomes "%C3%A9". An existing "%" is encoded too, so encoding twice changes the result.
std::string Application::PercentEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Plain char may be signed; a byte above 0x7F would then be negative and index outside
        // kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // High four bits first, then the low four: "/" is 0x2F, giving '2' and 'F'.
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace engine
