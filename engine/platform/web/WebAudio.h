#pragma once
// Sound in the page through Web Audio, which browsers start only after a gesture: the output opens
// on the first touch, click or key, and until then (or when the browser gives none) the game plays
// silently, its voices kept by the clock as headless.
#include <memory>

#include "engine/platform/audio/MixedAudio.h"

namespace engine::platform::web {

class WebAudioBackend final : public MixedAudioBackend {
public:
    WebAudioBackend();
    ~WebAudioBackend() override;
    WebAudioBackend(const WebAudioBackend&) = delete;
    WebAudioBackend& operator=(const WebAudioBackend&) = delete;

    // The page's audio callback: `frames` stereo frames of 16-bit samples, interleaved.
    const int16_t* Mix(int frames);

private:
    std::unique_ptr<int16_t[]> m_buffer;
    int m_capacity = 0;
};

}  // namespace engine::platform::web
