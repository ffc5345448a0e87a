/*
 * Gives each Object a slot and generation in a table for as long as it lives, and takes freed
 * slots again before growing the table.
 */
#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {
struct Table {
    std::vector<ObjectRegistry::Slot> slots;
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

Object::Object() { ObjectRegistry::Add(this, m_slot, m_generation); }
Object::~Object() { ObjectRegistry::Remove(m_slot); }

size_t ObjectRegistry::LiveCount() { return table().live; }

void ObjectRegistry::Add(Object* obj, uint32_t& slot, uint32_t& generation) {
    Table& t = table();
    if (!t.freeList.empty()) {
        slot = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
        // Growth may move the vector's storage, so the view that Resolve reads is renewed at once.
        s_slots = t.slots.data();
        s_count = static_cast<uint32_t>(t.slots.size());
    }
    t.slots[slot].obj = obj;
    generation = t.slots[slot].generation;
    ++t.live;
}

void ObjectRegistry::Remove(uint32_t slot) {
    Table& t = table();
    ObjectRegistry::Slot& s = t.slots[slot];
    s.obj = nullptr;
    // Slot 0 first hands out generation 1; after this its next object gets 2, and an old handle
    // with 1 reads as null.
    ++s.generation;
    t.freeList.push_back(slot);
    --t.live;
}

}  // namespace engine
