/*
 * Loads, normalises and saves preference-backed values, and notifies listeners once the cache is
 * up to date. The integer, flag and text holders share one pattern: Init reads the store or the
 * default, then either goes through SetValue or, if the store already has that exact form, only
 * caches and notifies. The list holder instead edits its shared list and writes it in Save. Until
 * Init or a setter runs, a holder shows its empty initial value and not its default.
 */
#include "foundation/AttrValue.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {

// Init stores its result only where the store does not already hold it in that form: a start reads
// every holder, and rewriting each unchanged value would make one durable write apiece. A key
// holding the other type reads as the fallback, so two fallbacks tell the types apart.
bool StoreHoldsInt(const std::string& key, int32_t value) {
    // If the key holds text, asking for 5 with fallback 5 seems to match, but the second call
    // falls back to 0 and exposes it. For the value 0 the second fallback is 1.
    return PlayerPrefs::HasKey(key) && PlayerPrefs::GetInt(key, value) == value &&
           PlayerPrefs::GetInt(key, value == 0 ? 1 : 0) == value;
}

bool StoreHoldsText(const std::string& key, std::string_view text) {
    // The two integer reads differ only when each returns its fallback, so a difference means that
    // the entry is not an integer.
    return PlayerPrefs::HasKey(key) && PlayerPrefs::GetInt(key, 0) != PlayerPrefs::GetInt(key, 1) &&
           PlayerPrefs::GetString(key) == text;
}

}  // namespace

int32_t ClampStored(std::string_view name, int32_t stored, int32_t min, int32_t max) {
    // Needs min <= max, as std::clamp is undefined otherwise. Nothing is stored here; a caller
    // that wants the corrected value kept must write it.
    const int32_t value = std::clamp(stored, min, max);
    if (value != stored)
        engine::Log::Warning("preferences: " + std::string(name) + " holds " + std::to_string(stored) +
                             ", outside " + std::to_string(min) + ".." + std::to_string(max) +
                             "; it reads as " + std::to_string(value));
    return value;
}

IntAttrValue::IntAttrValue(std::string name, int32_t defaultValue, int32_t min, int32_t max)
    : Name(std::move(name)), Default(defaultValue), Min(min), Max(max) {}

// Takes the value as given; the range is applied by Add, Within and Init. Listeners run last, so
// one that reads the holder or the store finds the new value.
void IntAttrValue::SetValue(int32_t value) {
    m_value = value;
    PlayerPrefs::SetInt(Name, m_value);
    onChanged.Invoke(m_value);
}

void IntAttrValue::Add(int32_t delta) {
    // The sum is made in 64 bits, so INT32_MAX plus 1 becomes 2147483648 and is held to Max
    // instead of overflowing.
    SetValue(Within(static_cast<int64_t>(m_value) + delta));
}

void IntAttrValue::Init() {
    // The default passes through the clamp too. A missing key fails the check below, so the first
    // Init writes it.
    const int32_t value = ClampStored(Name, PlayerPrefs::GetInt(Name, Default), Min, Max);
    if (!StoreHoldsInt(Name, value)) return SetValue(value);
    m_value = value;
    onChanged.Invoke(m_value);
}

void IntAttrValue::Refresh() {
    onChanged.Invoke(m_value);
}

BoolAttrValue::BoolAttrValue(std::string name, bool defaultValue)
    : Name(std::move(name)), Default(defaultValue) {}

void BoolAttrValue::SetValue(bool value) {
    m_value = value;
    PlayerPrefs::SetInt(Name, m_value ? 1 : 0);
    onChanged.Invoke(m_value);
}

void BoolAttrValue::Init() {
    // A key holding text reads as Default and is then replaced by an integer 1 or 0.
    const bool value = PlayerPrefs::GetInt(Name, Default ? 1 : 0) != 0;
    if (!StoreHoldsInt(Name, value ? 1 : 0)) return SetValue(value);
    m_value = value;
    onChanged.Invoke(m_value);
}

void BoolAttrValue::Refresh() {
    onChanged.Invoke(m_value);
}

StringAttrValue::StringAttrValue(std::string name, std::string defaultValue)
    : Name(std::move(name)), Default(std::move(defaultValue)) {}

void StringAttrValue::SetValue(std::string value) {
    m_value = std::move(value);
    PlayerPrefs::SetString(Name, m_value);
    onChanged.Invoke(m_value);
}

void StringAttrValue::Init() {
    std::string value = PlayerPrefs::GetString(Name, Default);
    // The comparison must come before either move, which would leave the text unspecified.
    if (!StoreHoldsText(Name, value)) return SetValue(std::move(value));
    m_value = std::move(value);
    onChanged.Invoke(m_value);
}

void StringAttrValue::Refresh() {
    onChanged.Invoke(m_value);
}

namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed. Unlike
// std::isspace, this accepts negative chars and ignores the locale.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A signed 32-bit decimal with optional surrounding white space and one leading sign; anything else,
// out-of-range values included, reads as 0.
int32_t ParsePiece(std::string_view piece) {
    while (!piece.empty() && IsBlank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && IsBlank(piece.back())) piece.remove_suffix(1);
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    // from_chars would accept a second sign, so digits are checked here.
    if (piece.empty() ||
        !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), magnitude);
    // Digits too many even for 64 bits are reported as an error here and read as 0.
    if (ec != std::errc() || end != piece.data() + piece.size()) return 0;
    // The negative side reaches one further: "-2147483648" is accepted, while "2147483648" reads
    // as 0.
    const uint64_t limit = negative ? uint64_t{1} << 31 : uint64_t{std::numeric_limits<int32_t>::max()};
    if (magnitude > limit) return 0;
    // Negated in 64 bits, because a magnitude of 2147483648 has no positive 32-bit form.
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                    : static_cast<int32_t>(magnitude);
}

}  // namespace

IntListAttrValue::IntListAttrValue(std::string name, std::string defaultValue)
    : Name(std::move(name)), Default(std::move(defaultValue)) {}

std::string IntListAttrValue::Encode(const List& list) {
    std::string text;
    text.reserve(list.size() * 4);
    char buf[16];
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text.push_back('|');
        // The longest element, "-2147483648", takes 11 characters, so the conversion always fits
        // the buffer.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, list[i]);
        text.append(buf, end);
    }
    return text;
}

// Splits at each bar: "3||x|12" gives 3, 0, 12, since the blank piece is dropped and "x" parses to
// 0. Empty text is one blank piece and gives an empty list.
IntListAttrValue::List IntListAttrValue::Decode(std::string_view text) {
    List list;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        std::string_view piece = text.substr(start, bar == std::string_view::npos ? bar : bar - start);
        if (!std::all_of(piece.begin(), piece.end(), IsBlank)) list.push_back(ParsePiece(piece));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return list;
}

void IntListAttrValue::SetValue(std::shared_ptr<List> list) {
    m_value = std::move(list);
    onChanged.Invoke(m_value);
}

void IntListAttrValue::Init() {
    // A fresh object leaves readers of an earlier list with their old contents.
    m_value = std::make_shared<List>();
    *m_value = Decode(PlayerPrefs::GetString(Name, Default));
    // Comparing the encoded form means that " 3 | 1" is rewritten as "3|1", while text already in
    // that form causes no write.
    if (!StoreHoldsText(Name, Encode(*m_value))) return Save();
    onChanged.Invoke(m_value);
}

void IntListAttrValue::Refresh() {
    onChanged.Invoke(m_value);
}

// Returns the shared object itself, so in-place edits by Add, Remove and Clear are visible to
// whoever holds a pointer from Value().
IntListAttrValue::List& IntListAttrValue::Mutable() {
    if (!m_value) m_value = std::make_shared<List>();
    return *m_value;
}

void IntListAttrValue::Add(int32_t v) {
    Mutable().push_back(v);
    Save();
}

void IntListAttrValue::Remove(int32_t v) {
    List& list = Mutable();
    if (auto it = std::find(list.begin(), list.end(), v); it != list.end()) list.erase(it);
    Save();
}

void IntListAttrValue::Clear() {
    Mutable().clear();
    Save();
}

void IntListAttrValue::RemoveDuplicate() {
    auto distinct = std::make_shared<List>();
    std::unordered_set<int32_t> seen;
    for (int32_t v : Mutable())
        if (seen.insert(v).second) distinct->push_back(v);
    m_value = std::move(distinct);
    Save();
}

void IntListAttrValue::Save() {
    // Mutable turns a missing list into an empty one, so listeners receive a list object and not a
    // null pointer.
    PlayerPrefs::SetString(Name, Encode(Mutable()));
    onChanged.Invoke(m_value);
}
