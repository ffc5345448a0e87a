/*
 * Gives each object a slot in the current world's table and keeps the directory of worlds that
 * handles are checked against. A world's table must be opened and made current before an object is
 * constructed; the constructor takes a slot and the destructor returns it. Handles resolve through
 * a cached view of the current table, so a change of world or growth of the table has to refresh
 * that view.
 */
#include "engine/core/Object.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Worlds alive at once are few (a game and a level check, a replay beside a live run); indices are
// reused, each reuse under a new generation.
constexpr uint32_t kMaxWorlds = 256;

struct Entry {
    ObjectTable* table = nullptr;
    uint16_t generation = 0;
};
Entry g_worlds[kMaxWorlds];

// Index 3 under generation 2 makes the key 0x00020003; the low half gives 3 back and the high half
// 2.
uint32_t IndexOf(uint32_t key) {
    return key & 0xffffu;
}
uint16_t GenerationOf(uint32_t key) {
    return static_cast<uint16_t>(key >> 16);
}
ObjectTable* TableOf(uint32_t key) {
    if (key == 0 || IndexOf(key) >= kMaxWorlds) return nullptr;
    const Entry& e = g_worlds[IndexOf(key)];
    return e.table && e.generation == GenerationOf(key) ? e.table : nullptr;
}
}  // namespace

Object::Object() {
    ObjectRegistry::Add(this, m_world, m_slot, m_generation);
}
// Runs after the derived destructors, so handles still find the object while those are at work.
Object::~Object() {
    ObjectRegistry::Remove(m_world, m_slot);
}

size_t ObjectRegistry::LiveCount() {
    return s_table ? s_table->LiveCount() : 0;
}

void ObjectRegistry::Add(Object* obj, uint32_t& world, uint32_t& slot, uint32_t& generation) {
    ObjectTable* t = s_table;
    if (!t) {
        Log::Error("No world exists; create an engine::World first");
        std::terminate();
    }
    // The slot freed last is reused first, under the generation Remove left in it.
    if (!t->m_freeList.empty()) {
        slot = t->m_freeList.back();
        t->m_freeList.pop_back();
    } else {
        slot = static_cast<uint32_t>(t->m_slots.size());
        t->m_slots.push_back({});
        // Growth may move the slots in memory, which would leave the cached pointer dangling.
        RefreshView();
    }
    t->m_slots[slot].obj = obj;
    generation = t->m_slots[slot].generation;
    world = s_world;
    ++t->m_live;
}

void ObjectRegistry::Remove(uint32_t world, uint32_t slot) {
    // Looked up by the object's own key, so it need not belong to the current world.
    ObjectTable* t = TableOf(world);
    assert(t && "object outlived its world");
    if (!t) return;
    ObjectTable::Slot& s = t->m_slots[slot];
    s.obj = nullptr;
    ++s.generation;
    t->m_freeList.push_back(slot);
    --t->m_live;
}

Object* ObjectRegistry::OtherWorld(uint32_t world) {
#ifndef NDEBUG
    // An empty handle has no world; any other is a caller's mistake: an object of another world, or
    // of one that is gone, reached from this one.
    if (world != 0)
        Log::Error(TableOf(world) ? "handle of another world used in this one"
                                  : "handle of a world that is gone");
#else
    (void)world;
#endif
    return nullptr;
}

uint32_t ObjectRegistry::Open(ObjectTable* table) {
    for (uint32_t i = 0; i < kMaxWorlds; ++i) {
        Entry& e = g_worlds[i];
        if (e.table) continue;
        e.table = table;
        // After 65535 the counter wraps and skips 0; otherwise index 0 would yield key 0, which
        // means no world.
        if (++e.generation == 0) e.generation = 1;
        return (static_cast<uint32_t>(e.generation) << 16) | i;
    }
    Log::Error("Too many worlds at once");
    std::terminate();
}

void ObjectRegistry::Close(uint32_t world) {
    // The generation stays in the entry, so the next Open at this index makes a different key.
    if (TableOf(world)) g_worlds[IndexOf(world)].table = nullptr;
    if (world == s_world) MakeCurrent(0);
}

void ObjectRegistry::MakeCurrent(uint32_t world) {
    // A key whose world has closed selects no world.
    s_world = TableOf(world) ? world : 0;
    s_table = s_world ? g_worlds[IndexOf(s_world)].table : nullptr;
    RefreshView();
}

void ObjectRegistry::RefreshView() {
    s_slots = s_table ? s_table->m_slots.data() : nullptr;
    s_count = s_table ? static_cast<uint32_t>(s_table->m_slots.size()) : 0;
}

}  // namespace engine
