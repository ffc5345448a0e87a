/*
 * Reads typed members out of parsed JSON and turns the first thing that is wrong into one message.
 * The readers share a pattern: build the member's full name, check that the parent is an object,
 * find the key, check its kind, then write the result. An output is written only on success, so a
 * default set by the caller survives a failure. All failures go through Fail, whose stored text is
 * also the state that ok() tests, so a caller may read several members and check once at the end.
 */
#include "model/DataFields.h"

// A missing x in the third car of a.json gives "a.json: cars[2].x: missing"; with an empty field
// the middle part is left out. Later errors still return false but leave the text alone.
bool DataFields::Fail(std::string_view field, std::string_view what) {
    if (m_error.empty()) {
        m_error = m_file;
        if (!field.empty()) m_error += ": " + std::string(field);
        m_error += ": " + std::string(what);
    }
    return false;
}

bool DataFields::Number(const nlohmann::json& v, std::string_view field, float& out) {
    if (!v.is_number()) return Fail(field, "expected a number");
    double d = v.get<double>();
    // The limit lies just below the largest float, so the narrowing cannot overflow. Numbers in
    // the header repeats this test inline and returns this method's result for an element that
    // failed it, so both tests must agree: a looser one here would end the list early with true.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return Fail(field, "expected a finite number");
    out = static_cast<float>(d);
    return true;
}

bool DataFields::Float(const nlohmann::json& obj, std::string_view key, std::string_view field, float& out,
                       float min, float max) {
    std::string name = Member(field, key);
    if (!obj.is_object()) return Fail(field, "expected an object");
    auto it = obj.find(std::string(key));
    if (it == obj.end()) return Fail(name, "missing");
    float v = 0.f;
    if (!Number(*it, name, v)) return false;
    // Both ends are allowed, and the comparison uses the value already narrowed to float. NaN,
    // which would slip through both comparisons, was refused by Number.
    if (v < min || v > max)
        return Fail(name,
                    std::to_string(v) + " is outside " + std::to_string(min) + " .. " + std::to_string(max));
    out = v;
    return true;
}

bool DataFields::Int(const nlohmann::json& obj, std::string_view key, std::string_view field, int32_t& out) {
    std::string name = Member(field, key);
    if (!obj.is_object()) return Fail(field, "expected an object");
    auto it = obj.find(std::string(key));
    if (it == obj.end()) return Fail(name, "missing");
    // The kind of the JSON number counts, not its value: 3.0 is held as a floating-point number
    // and is refused.
    if (!it->is_number_integer()) return Fail(name, "expected a whole number");
    // Reading into 64 bits first lets 2147483648 be refused instead of wrapping to a negative
    // number in the cast.
    int64_t v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return Fail(name, "beyond 32 bits");
    out = static_cast<int32_t>(v);
    return true;
}

bool DataFields::UInt(const nlohmann::json& obj, std::string_view key, std::string_view field,
                      uint32_t& out) {
    std::string name = Member(field, key);
    if (!obj.is_object()) return Fail(field, "expected an object");
    auto it = obj.find(std::string(key));
    if (it == obj.end()) return Fail(name, "missing");
    if (!it->is_number_integer()) return Fail(name, "expected a whole number");
    // A document built in memory holds whole numbers as signed; one read from text, as unsigned.
    const bool fits = it->is_number_unsigned() ? it->get<uint64_t>() <= UINT32_MAX
                                               : it->get<int64_t>() >= 0 && it->get<int64_t>() <= UINT32_MAX;
    // Each kind is tested in its own type: -1 fails the signed test, and 4294967296 fails in
    // either.
    if (!fits) return Fail(name, "expected a whole number from 0 to 4294967295");
    out = static_cast<uint32_t>(it->is_number_unsigned() ? it->get<uint64_t>()
                                                         : static_cast<uint64_t>(it->get<int64_t>()));
    return true;
}

bool DataFields::String(const nlohmann::json& obj, std::string_view key, std::string_view field,
                        std::string& out) {
    std::string name = Member(field, key);
    if (!obj.is_object()) return Fail(field, "expected an object");
    auto it = obj.find(std::string(key));
    if (it == obj.end()) return Fail(name, "missing");
    if (!it->is_string()) return Fail(name, "expected a text");
    out = it->get<std::string>();
    return true;
}

bool DataFields::Bool(const nlohmann::json& obj, std::string_view key, std::string_view field, bool& out) {
    std::string name = Member(field, key);
    if (!obj.is_object()) return Fail(field, "expected an object");
    auto it = obj.find(std::string(key));
    if (it == obj.end()) return Fail(name, "missing");
    // The numbers 0 and 1 are not taken as booleans.
    if (!it->is_boolean()) return Fail(name, "expected true or false");
    out = it->get<bool>();
    return true;
}

bool DataFields::OnlyKeys(const nlohmann::json& obj, std::initializer_list<std::string_view> known,
                          std::string_view field) {
    if (!obj.is_object()) return Fail(field, "expected an object");
    // Known keys that are absent pass here, as does an empty object; reading them reports what is
    // missing.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool found = false;
        for (std::string_view k : known) found = found || k == it.key();
        if (!found) return Fail(Member(field, it.key()), "unknown key");
    }
    return true;
}

const nlohmann::json* DataFields::Typed(const nlohmann::json& obj, std::string_view key,
                                        std::string_view field, bool (nlohmann::json::*is)() const noexcept,
                                        const char* expected) {
    std::string name = Member(field, key);
    if (!obj.is_object()) {
        Fail(field, "expected an object");
        return nullptr;
    }
    auto it = obj.find(std::string(key));
    if (it == obj.end()) {
        Fail(name, "missing");
        return nullptr;
    }
    // The kind test arrives as a pointer to a member function, which lets Array and Object share
    // the lookup and differ only in test and message.
    if (!((*it).*is)()) {
        Fail(name, expected);
        return nullptr;
    }
    // Points into the caller's document, so it is valid only while that document lives and is not
    // changed.
    return &*it;
}

const nlohmann::json* DataFields::Array(const nlohmann::json& obj, std::string_view key,
                                        std::string_view field) {
    return Typed(obj, key, field, &nlohmann::json::is_array, "expected a list");
}

const nlohmann::json* DataFields::Object(const nlohmann::json& obj, std::string_view key,
                                         std::string_view field) {
    return Typed(obj, key, field, &nlohmann::json::is_object, "expected an object");
}

std::string DataFields::Index(std::string_view field, size_t i) {
    return std::string(field) + "[" + std::to_string(i) + "]";
}

std::string DataFields::Member(std::string_view field, std::string_view key) {
    // A top-level member has no parent name, so no leading dot is added.
    if (field.empty()) return std::string(key);
    return std::string(field) + "." + std::string(key);
}
