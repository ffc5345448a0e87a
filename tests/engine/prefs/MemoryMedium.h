#pragma once
// A snapshot medium in memory that outlives the stores opened on it (as the browser's storage
// outlives a page), and that can be told to refuse reads or writes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/SnapshotPrefs.h"

namespace engine::test {

struct MediumState {
    std::optional<std::string> text;
    std::vector<std::string> keptAside;
    int writes = 0;
    bool refuseReads = false;
    bool refuseWrites = false;
};

class MemoryMedium final : public engine::SnapshotMedium {
public:
    explicit MemoryMedium(std::shared_ptr<MediumState> state) : m_state(std::move(state)) {}
    std::string Name() const override { return "local storage \"posewall.prefs\""; }
    bool Read(std::optional<std::string>& text, std::string& error) override {
        if (m_state->refuseReads) {
            error = "the storage is refused";
            return false;
        }
        text = m_state->text;
        return true;
    }
    bool Write(std::string_view text, std::string& error) override {
        if (m_state->refuseWrites) {
            error = "the storage is full";
            return false;
        }
        m_state->text = std::string(text);
        ++m_state->writes;
        return true;
    }
    std::string KeepAside(std::string_view text) override {
        m_state->keptAside.emplace_back(text);
        return "posewall.prefs.damaged-" + std::to_string(m_state->keptAside.size());
    }

private:
    std::shared_ptr<MediumState> m_state;
};

inline std::unique_ptr<engine::SnapshotMedium> MakeMemoryMedium(std::shared_ptr<MediumState> state) {
    return std::make_unique<MemoryMedium>(std::move(state));
}

}  // namespace engine::test
