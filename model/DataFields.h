#pragma once
// Reading the game's data files: every failure names the file and the field, so a bad asset is
// found by what the message says.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class DataFields {
public:
    DataFields(std::string file) : m_file(std::move(file)) {}

    const std::string& file() const { return m_file; }
    // The first error, or empty.
    const std::string& error() const { return m_error; }
    bool ok() const { return m_error.empty(); }
    // Records an error for the field (the first one wins) and returns false.
    bool Fail(std::string_view field, std::string_view what);

    // The member as the type, within [min, max] for numbers; false (and an error) otherwise.
    bool Float(const nlohmann::json& obj, std::string_view key, std::string_view field, float& out,
               float min = -INFINITY, float max = INFINITY);
    bool Int(const nlohmann::json& obj, std::string_view key, std::string_view field, int32_t& out);
    // A whole number from 0 to 4294967295 (seeds).
    bool UInt(const nlohmann::json& obj, std::string_view key, std::string_view field, uint32_t& out);
    bool String(const nlohmann::json& obj, std::string_view key, std::string_view field, std::string& out);
    bool Bool(const nlohmann::json& obj, std::string_view key, std::string_view field, bool& out);
    // An error for the first member of obj whose key is not one of known, so a misspelt key is caught.
    bool OnlyKeys(const nlohmann::json& obj, std::initializer_list<std::string_view> known,
                  std::string_view field);
    // A JSON value that is a finite number.
    bool Number(const nlohmann::json& v, std::string_view field, float& out);
    // The member, which must exist and be of the kind asked.
    const nlohmann::json* Array(const nlohmann::json& obj, std::string_view key, std::string_view field);
    const nlohmann::json* Object(const nlohmann::json& obj, std::string_view key, std::string_view field);

    // A list of exactly count finite numbers. The field's name (from name()) is only made for an
    // error: a level holds thousands of numbers.
    template <class NameFn>
    bool Numbers(const nlohmann::json& v, size_t count, float* out, NameFn name, std::string_view what) {
        if (!v.is_array() || v.size() != count) return Fail(name(), what);
        for (size_t i = 0; i < count; ++i) {
            const nlohmann::json& e = v[i];
            if (e.is_number()) {
                double d = e.get<double>();
                if (std::isfinite(d) && std::fabs(d) <= 3.0e38) {
                    out[i] = static_cast<float>(d);
                    continue;
                }
            }
            return Number(e, Index(name(), i), out[i]);
        }
        return true;
    }

    // "field[i]" and "field.key", for nested names.
    static std::string Index(std::string_view field, size_t i);
    static std::string Member(std::string_view field, std::string_view key);

private:
    // A member of obj that must be there and of one kind of JSON value.
    const nlohmann::json* Typed(const nlohmann::json& obj, std::string_view key, std::string_view field,
                                bool (nlohmann::json::*is)() const noexcept, const char* expected);
    std::string m_file;
    std::string m_error;
};
