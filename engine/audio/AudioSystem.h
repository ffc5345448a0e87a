#pragma once
// Drives the audio backend: once a frame, in the render phase, it moves the backend on by the real
// time that passed and hands it the new positions of playing sources that moved. A clip that ends
// in a frame therefore reads as stopped from that frame's end-of-frame routines on.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"

namespace engine {

class AudioSource;

class AudioSystem final : public WorldSystem {
public:
    AudioSystem();
    int Order() const override { return 100; }
    void Render() override;

    AudioBackend& backend() { return *m_backend; }
    // Moves the backend on to the world's current real time.
    void Sync();
    // Replaces the backend (the window build's sound output); voices of the old one end.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    static AudioSystem& Get() { return World::Current().GetOrAddSystem<AudioSystem>(); }
    static AudioSystem* Find() {
        World* w = World::CurrentOrNull();
        return w ? w->GetSystem<AudioSystem>() : nullptr;
    }

private:
    friend class AudioSource;
    void Register(AudioSource* s);
    void Unregister(AudioSource* s);

    std::unique_ptr<AudioBackend> m_backend;
    std::vector<AudioSource*> m_sources;
    double m_lastRealtime = 0.0;
};

}  // namespace engine
