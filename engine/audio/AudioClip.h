#pragma once
// Sound data: uncompressed PCM frames as read from a WAV file, or made in code. Clips are shared
// read-only between the sources that play them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
public:
    // The asset name (the file name without folder and ending).
    std::string name;

    int channels() const { return m_channels; }
    int frequency() const { return m_frequency; }
    // Bits per sample of the stored data: 8 (unsigned) or 16 (signed little-endian).
    int bitsPerSample() const { return m_bitsPerSample; }
    // Frames: one sample per channel.
    int64_t samples() const { return m_samples; }
    // Seconds of playback.
    float length() const {
        return m_frequency > 0 ? static_cast<float>(double(m_samples) / m_frequency) : 0.f;
    }
    double lengthAsDouble() const { return m_frequency > 0 ? double(m_samples) / m_frequency : 0.0; }
    const std::vector<uint8_t>& data() const { return m_data; }

    // A silent 16-bit clip of the given frames (sounds made in code, tests). None, with an error
    // line, for channel counts other than 1 or 2, a frequency of 0 or less, or negative frames.
    static std::shared_ptr<AudioClip> Create(std::string name, int64_t frames, int channels, int frequency);

    // Parses a RIFF WAVE image holding PCM 8 or 16 bit, mono or stereo. Anything else, or a header
    // whose sizes do not fit the bytes, gives none and the reason in error.
    static std::shared_ptr<AudioClip> FromWav(std::string_view bytes, std::string name,
                                              std::string* error = nullptr);

    // The clip at a path under the assets folder ("AudioClip/Button_01"; the ".wav" ending may be left
    // off). A missing file gives none quietly; a malformed one gives none with an error line.
    static std::shared_ptr<AudioClip> Load(std::string_view path);

private:
    int m_channels = 1;
    int m_frequency = 44100;
    int m_bitsPerSample = 16;
    int64_t m_samples = 0;
    std::vector<uint8_t> m_data;
};

}  // namespace engine
