/*
 * Reads outside text under limits and turns failures into short phrases for the caller's messages.
 * ReadJsonFile chains ReadTextFile, which caps the bytes while reading, and ParseJson, which
 * checks size and blankness first and then lets a parser callback stop deep nesting. Each gives an
 * empty optional with the reason in error. The remaining helpers escape quoted input, mend a cut
 * last line, and name members and numbers for messages.
 */
#include "engine/core/JsonInput.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/CharConv.h"

namespace engine {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string SizeLimit(size_t maxBytes) {
    return "over the size limit of " + std::to_string(maxBytes) + " bytes";
}

// The library's message without its "[json.exception.parse_error.101] " tag; the input it quotes
// escaped.
std::string Untagged(const char* what) {
    std::string_view s(what);
    // Cuts through the first "] ", bracket and space included; a message that does not start with
    // a bracket is kept whole.
    if (!s.empty() && s.front() == '[')
        if (size_t close = s.find("] "); close != std::string_view::npos) s.remove_prefix(close + 2);
    return Escaped(s);
}

// Thrown from the parser's callback to stop it before it opens a level too many.
struct TooDeep {};

}  // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& file, size_t maxBytes,
                                        std::string& error) {
    std::error_code ec;
    // The error_code overload does not throw. Failures other than a missing file fall through to
    // fopen, whose errno supplies the reason.
    const std::filesystem::file_status st = std::filesystem::status(file, ec);
    if (st.type() == std::filesystem::file_type::not_found) {
        error = "file not found";
        return std::nullopt;
    }
    // Told apart here because on some platforms fopen opens a folder for reading and only the read
    // fails.
    if (st.type() == std::filesystem::file_type::directory) {
        error = "a folder, not a file";
        return std::nullopt;
    }
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.c_str(), "rb"));
    if (!f) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    // Read in pieces up to one byte past the cap: a device or pipe that never ends is stopped there.
    std::string text;
    char buffer[1 << 16];
    while (true) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
        // text never grows past maxBytes, so the subtraction cannot wrap. With a cap of 100000, a
        // first piece of 65536 leaves 34464; a second piece of 34465 bytes or more is refused.
        if (n > maxBytes - text.size()) {
            error = SizeLimit(maxBytes);
            return std::nullopt;
        }
        text.append(buffer, n);
        // A short read means the end or an error; ferror below tells which.
        if (n < sizeof buffer) break;
    }
    if (std::ferror(f.get())) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    return text;
}

template <class Json>
std::optional<Json> ParseJson(std::string_view text, std::string& error, const JsonLimits& limits) {
    if (text.size() > limits.MaxBytes) {
        error = SizeLimit(limits.MaxBytes);
        return std::nullopt;
    }
    // These four characters are all the whitespace JSON allows, so blank text gets its own message
    // instead of a syntax error.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        error = "empty";
        return std::nullopt;
    }
    const int maxDepth = limits.MaxDepth;
    // The outermost value starts at depth 0. With a MaxDepth of 2, [[1]] opens at depths 0 and 1
    // and passes, while the third bracket of [[[1]]] arrives at depth 2 and throws.
    typename Json::parser_callback_t limitDepth = [maxDepth](int depth, nlohmann::json::parse_event_t event,
                                                             Json&) {
        // depth counts the levels already open around the one that starts here.
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= maxDepth)
            throw TooDeep{};
        // True keeps the value; false would make the parser drop it from the document.
        return true;
    };
    // The out_of_range handler must stand before the one for nlohmann::json::exception, its base,
    // or it would never be reached.
    try {
        return Json::parse(text.begin(), text.end(), limitDepth);
    } catch (const TooDeep&) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    } catch (const nlohmann::json::out_of_range& e) {
        // The one the parser raises is a number too large for a double (406).
        error = "a number out of range (" + Untagged(e.what()) + ")";
    } catch (const nlohmann::json::exception& e) {
        error = "not valid JSON (" + Untagged(e.what()) + ")";
    }
    return std::nullopt;
}

template <class Json>
std::optional<Json> ReadJsonFile(const std::filesystem::path& file, std::string& error,
                                 const JsonLimits& limits) {
    std::optional<std::string> text = ReadTextFile(file, limits.MaxBytes, error);
    if (!text) return std::nullopt;
    return ParseJson<Json>(*text, error, limits);
}

// The template bodies live in this file, so these two document types are the ones other files can
// link against. A further type needs its instantiations here and the matching extern lines in the
// header.
template std::optional<nlohmann::json> ParseJson(std::string_view, std::string&, const JsonLimits&);
template std::optional<nlohmann::ordered_json> ParseJson(std::string_view, std::string&, const JsonLimits&);
template std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path&, std::string&,
                                                    const JsonLimits&);
template std::optional<nlohmann::ordered_json> ReadJsonFile(const std::filesystem::path&, std::string&,
                                                            const JsonLimits&);

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, so that bytes from 0x80 up do not become negative where char is signed and
        // spoil the comparison and the shift. Byte 0xFF gives 15 for both halves and is written
        // \xFF; a backslash is printable and passes unchanged.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f) {
            out += c;
        } else {
            static const char* const kHex = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

bool EndTornLine(const std::filesystem::path& file) {
    // Mode "rb+" opens without creating, so a missing file stays missing. In an empty file the
    // seek to one byte before the end fails.
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.c_str(), "rb+"));
    if (!f || std::fseek(f.get(), -1, SEEK_END) != 0) return false;
    const int last = std::fgetc(f.get());
    if (last == EOF || last == '\n') return false;
    // A switch from reading to writing needs a seek in between.
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    // Flushed here so that a write that fails, as on a full disk, shows in the result.
    return std::fputc('\n', f.get()) != EOF && std::fflush(f.get()) == 0;
}

std::string JoinKey(std::string_view where, std::string_view key) {
    if (where.empty()) return std::string(key);
    return std::string(where) + "." + std::string(key);
}

std::string NumberText(double value) {
    // Whole numbers as people write them (3600, not 3.6e+03); the rest as short as reads back the same.
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        return std::to_string(static_cast<int64_t>(value));
    char buffer[32];
    auto [end, ec] = FloatToChars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return std::to_string(value);
    // Built from the range up to end, so no terminating zero is needed.
    return std::string(buffer, end);
}

}  // namespace engine
