#pragma once
// The player's A/B test group, drawn once at the first start on a device and kept in the store.
#include <memory>
#include <string>

#include "foundation/AttrValue.h"

class ABTest {
public:
    // Draws a group from the engine's shared generator (reseeded from the clock's millisecond) and uses
    // it only as the default: a group already stored under name is read and kept.
    void Init(const std::string& name);

    // Group A: the stored value is 0. Both are false before Init.
    bool A() const { return m_value && m_value->Value() == 0; }
    // Group B: any other stored value.
    bool B() const { return m_value && m_value->Value() != 0; }

private:
    std::unique_ptr<IntAttrValue> m_value;
};
