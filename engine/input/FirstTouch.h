#pragma once
// Which touch a one-finger game follows: the first one down, until it lifts. A touch that came down
// meanwhile is ignored for its whole life, even once the first one has lifted.
#include <optional>

namespace engine {

class FirstTouch {
public:
    // A touch went down: true when it becomes the followed one.
    bool Down(int id) {
        if (m_id) return false;
        m_id = id;
        return true;
    }
    // A touch moved: true when it is the followed one.
    bool Moved(int id) const { return m_id == id; }
    // A touch lifted or was cancelled: true when it was the followed one, which frees the pointer.
    bool Up(int id) {
        if (m_id != id) return false;
        m_id.reset();
        return true;
    }

private:
    std::optional<int> m_id;
};

}  // namespace engine
