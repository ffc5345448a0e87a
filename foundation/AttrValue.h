#pragma once
// Persisted attribute values: each holder keeps one setting or counter in memory, mirrors every change
// into the preference store under its key at once, and tells its listeners about every change.
// Main-thread only. A listener that throws is not guarded: the error reaches the code that changed
// the value.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Multicast.h"

// A stored integer held to min..max: the nearest bound when outside, said in one warning naming the key.
int32_t ClampStored(std::string_view name, int32_t stored, int32_t min, int32_t max);

// A signed 32-bit value stored as a preference integer, within the range its holder allows (the
// whole 32 bits unless told).
class IntAttrValue {
public:
    IntAttrValue(std::string name, int32_t defaultValue, int32_t min = INT32_MIN, int32_t max = INT32_MAX);

    Multicast<int32_t> onChanged;
    std::string Name;
    int32_t Default;
    int32_t Min, Max;

    int32_t Value() const { return m_value; }
    // Caches, writes the store, then notifies; an equal value is written and notified again.
    void SetValue(int32_t value);
    // SetValue of the value plus delta, held within the range: a sum past the top stays at the top.
    void Add(int32_t delta);
    // A sum made on the value, held within the range, for SetValue.
    int32_t Within(int64_t value) const {
        return static_cast<int32_t>(value < Min ? Min : value > Max ? Max : value);
    }
    // Reads the store (Default when the key is missing) and writes the result back through SetValue,
    // unless the store already holds exactly that; notifies either way.
    // A stored value outside the range (an edited store) reads as the nearest bound, with a warning.
    void Init();
    // Notifies with the cached value without touching the store.
    void Refresh();

private:
    int32_t m_value = 0;
};

// A flag stored as the preference integer 1 or 0; any non-zero stored integer reads as true.
class BoolAttrValue {
public:
    BoolAttrValue(std::string name, bool defaultValue);

    Multicast<bool> onChanged;
    std::string Name;
    bool Default;

    bool Value() const { return m_value; }
    void SetValue(bool value);
    // A stored 7 reads as true and is rewritten as 1; a stored 1 or 0 is not rewritten.
    void Init();
    void Refresh();

private:
    bool m_value = false;
};

// A text stored as a preference string, as is.
class StringAttrValue {
public:
    StringAttrValue(std::string name, std::string defaultValue);

    Multicast<const std::string&> onChanged;
    std::string Name;
    std::string Default;

    const std::string& Value() const { return m_value; }
    void SetValue(std::string value);
    void Init();
    void Refresh();

private:
    std::string m_value;
};

// An ordered list of signed 32-bit values stored as one preference string, the decimal elements
// joined by "|" ("3|1|12"; the empty list is the empty string).
class IntListAttrValue {
public:
    using List = std::vector<int32_t>;
    // The holder's own list object: readers share it, and only the holder's operations change it.
    using ListPtr = std::shared_ptr<const List>;

    // defaultValue is the default list in stored form.
    IntListAttrValue(std::string name, std::string defaultValue);

    Multicast<const ListPtr&> onChanged;
    std::string Name;
    std::string Default;

    // Empty (no list) until Init.
    ListPtr Value() const { return m_value; }
    // Adopts the given list object and notifies; the store is written by the next Save or list operation.
    void SetValue(std::shared_ptr<List> list);
    // Loads the stored text (Default when missing); pieces that are blank are skipped and pieces that do
    // not parse become 0. Then Save writes the normalised text back (unless the store holds it already)
    // and notifies.
    void Init();
    void Refresh();

    void Add(int32_t v);
    // Removes the first element equal to v; saves even when nothing matched.
    void Remove(int32_t v);
    void Clear();
    // Replaces the list by a new object holding each value once, in order of first appearance; a
    // caller that kept the old object still sees the old contents.
    void RemoveDuplicate();
    // Writes the stored text of the current list, then notifies.
    void Save();

    // The stored text of a list, and the list read back from a stored text.
    static std::string Encode(const List& list);
    static List Decode(std::string_view text);

private:
    // Operations after a write of an empty list object start from an empty list instead of failing.
    List& Mutable();

    std::shared_ptr<List> m_value;
};
