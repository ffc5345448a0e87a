#pragma once
// JSON from outside the program (settings, simulation profiles, remote documents, saved schedules),
// read with limits. A file is read up to a byte cap, so an endless one (/dev/zero) is refused rather
// than filling memory; nesting deeper than the depth cap stops the parser before it builds that level,
// so nothing that walks a document afterwards (dump, copy, compare) can run out of stack. Every error
// of the JSON library comes back as a message, never as an exception.
//
// Problems are phrases that read after "<what> <file>: ", e.g. "not valid JSON (...)".
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonLimits {
    // Far above any settings file, profile or schedule the program writes or ships.
    size_t MaxBytes = 1u << 20;
    // Levels of objects and arrays; the program's own documents use fewer than ten.
    int MaxDepth = 64;
};

// The limits a document type is read with unless the caller gives others. A document that keeps its
// members in file order finds each key among the ones before it, so a megabyte of keys would take
// many seconds: those are capped at 64 KiB.
template <class Json>
inline constexpr JsonLimits kJsonLimits{};
template <>
inline constexpr JsonLimits kJsonLimits<nlohmann::ordered_json>{64u << 10, 64};

// The whole file, at most maxBytes of it; none with the problem in error (not found, a folder, cannot
// be read and why, over the size limit).
std::optional<std::string> ReadTextFile(const std::filesystem::path& file, size_t maxBytes,
                                        std::string& error);

// The document in text; none with the problem in error (empty, not valid JSON and where, a number out
// of range, nested too deep, over the size limit).
template <class Json = nlohmann::json>
std::optional<Json> ParseJson(std::string_view text, std::string& error,
                              const JsonLimits& limits = kJsonLimits<Json>);

// ReadTextFile, then ParseJson, under one set of limits.
template <class Json = nlohmann::json>
std::optional<Json> ReadJsonFile(const std::filesystem::path& file, std::string& error,
                                 const JsonLimits& limits = kJsonLimits<Json>);

extern template std::optional<nlohmann::json> ParseJson(std::string_view, std::string&, const JsonLimits&);
extern template std::optional<nlohmann::ordered_json> ParseJson(std::string_view, std::string&,
                                                                const JsonLimits&);
extern template std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path&, std::string&,
                                                           const JsonLimits&);
extern template std::optional<nlohmann::ordered_json> ReadJsonFile(const std::filesystem::path&, std::string&,
                                                                   const JsonLimits&);

// A file of one JSON document per line, about to be appended to: when its last line was cut short (a
// power cut or a full disk mid-write), ends it, so the next record starts on a line of its own
// instead of being glued to the torn one. True when it did; a missing or empty file is left alone.
bool EndTornLine(const std::filesystem::path& file);

// "where.key", or "key" when where is empty: how messages name a member.
std::string JoinKey(std::string_view where, std::string_view key);

// Appends "unknown key \"<where>.<key>\"" for each member of object whose key is not in known, so that
// a misspelt key is an error instead of a value silently left at its default. where may be empty.
template <class Json>
void ReportUnknownKeys(const Json& object, std::initializer_list<std::string_view> known,
                       std::string_view where, std::vector<std::string>& errors) {
    if (!object.is_object()) return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (std::string_view k : known) found = found || k == it.key();
        if (!found) errors.push_back("unknown key \"" + JoinKey(where, it.key()) + "\"");
    }
}

// The text with every byte that is not printable ASCII written as \xHH, so that a message quoting
// outside input ("last read: '\xFF'") never puts raw bytes on a terminal or in a log.
std::string Escaped(std::string_view text);

// A number as the input would write it: whole numbers in full (3600), others in the shortest text that
// reads back the same (0.5, 1e-06).
std::string NumberText(double value);

}  // namespace engine
