#pragma once
// Sound through SDL: the voices of the audio system mixed on SDL's audio thread (see MixedAudio.h).
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/audio/MixedAudio.h"

namespace engine::platform {

class SdlAudioBackend final : public MixedAudioBackend {
public:
    // The default output device, or none with the reason in error (no device, no audio driver).
    static std::unique_ptr<SdlAudioBackend> Open(std::string* error);
    ~SdlAudioBackend() override;

    const std::string& deviceName() const { return m_device; }

private:
    SdlAudioBackend() = default;
    static void Callback(void* self, unsigned char* stream, int bytes);

    unsigned m_deviceId = 0;
    std::string m_device;
};

}  // namespace engine::platform
