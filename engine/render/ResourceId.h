#pragma once
// A number unique for the whole process, held by each drawable resource (meshes, textures), so a
// drawing backend can key its own copies by it: an address may be reused by a later object, an id
// never is. A copy of a resource is another resource, so copying gives a new id.
#include <cstdint>

namespace engine {

class ResourceId {
public:
    ResourceId() : m_value(Next()) {}
    ResourceId(const ResourceId&) : m_value(Next()) {}
    ResourceId& operator=(const ResourceId&) { return *this; }
    uint64_t value() const { return m_value; }

private:
    static uint64_t Next();
    uint64_t m_value;
};

}  // namespace engine
