// The window's sound: voices mixed at their volume times the listener's, resampled to the output
// rate, ending or looping with their clip; and the SDL backend reports voices exactly as the null
// backend's clock does.
#include "engine/platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/sdl/SdlAudio.h"

namespace {

using engine::AudioClip;
using engine::VoiceId;
using engine::VoiceSettings;

// A 16-bit PCM WAV image of the given samples.
std::string Wav(const std::vector<int16_t>& samples, int channels, int rate) {
    std::string w;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        w.push_back(static_cast<char>(v & 0xFF));
        w.push_back(static_cast<char>(v >> 8));
    };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    w += "RIFF";
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    w += "data";
    u32(bytes);
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return w;
}

std::shared_ptr<AudioClip> Constant(int frames, int16_t left, int16_t right, int channels, int rate) {
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(left);
        if (channels == 2) s.push_back(right);
    }
    std::string error;
    auto clip = AudioClip::FromWav(Wav(s, channels, rate), "tone", &error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

TEST(MixerTest, VolumesMultiplyAndAMonoClipFillsBothSidesAtTheOutputRate) {
    engine::platform::Mixer m(44100);
    // 100 frames at half the output rate last 200 output frames.
    m.Start({0, 0}, Constant(100, 16384, 0, 1, 22050), VoiceSettings{0.5f});
    m.SetListenerVolume(0.5f);
    std::vector<int16_t> out(2 * 300);
    m.Mix(out.data(), 300);
    EXPECT_NEAR(out[0], 4096, 2);
    EXPECT_NEAR(out[1], 4096, 2);
    EXPECT_NEAR(out[2 * 150 + 1], 4096, 2);
    EXPECT_EQ(out[2 * 205], 0) << "silence once the clip has ended";
    EXPECT_EQ(m.activeVoices(), 0);
}

TEST(MixerTest, LoopsWrapStopsSilenceAndLoudSumsClip) {
    engine::platform::Mixer m(8000);
    VoiceSettings loop{1.f, true};
    m.Start({1, 0}, Constant(10, 20000, -20000, 2, 8000), loop);
    m.Start({2, 0}, Constant(10, 20000, -20000, 2, 8000), loop);
    std::vector<int16_t> out(2 * 50);
    m.Mix(out.data(), 50);
    EXPECT_EQ(out[2 * 45], 32767) << "two loud voices clip rather than wrap around";
    EXPECT_EQ(out[2 * 45 + 1], -32767);
    m.Stop({1, 0});
    VoiceSettings muted = loop;
    muted.mute = true;
    m.Update({2, 0}, muted);
    m.Mix(out.data(), 50);
    EXPECT_EQ(out[10], 0);
    EXPECT_EQ(m.activeVoices(), 1) << "a muted voice goes on, silently";
}

// SDL's "disk" audio driver writes what it is given to a file: sound without a sound card.
TEST(SdlAudioTest, VoicesFollowTheNullClockAndReachTheOutput) {
    const std::string file = std::string(POSEWALL_TEST_BINARY_DIR) + "/sdl_audio_out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // Paced like a device (a buffer of 1024 frames every 23 ms): unpaced, the driver's thread writes
    // silence as fast as the disk takes it, and on a busy machine the tone lands past what is read.
    setenv("SDL_DISKAUDIODELAY", "23", 1);
    std::string error;
    auto backend = engine::platform::SdlAudioBackend::Open(&error);
    unsetenv("SDL_AUDIODRIVER");
    if (!backend) GTEST_SKIP() << "SDL's disk audio driver is not there: " << error;
    const int rate = backend->mixer().outputRate();
    auto clip = Constant(rate / 10, 12000, 12000, 1, rate);  // 0.1 s
    VoiceId v = backend->Play(clip, VoiceSettings{});
    EXPECT_TRUE(backend->IsPlaying(v));
    backend->Advance(0.05);
    EXPECT_NEAR(backend->PlaybackTime(v), 0.05, 1e-9);
    // The audio thread mixes the clip to its end in its own time; a busy machine may take longer.
    for (int waited = 0; backend->mixer().activeVoices() > 0 && waited < 3000; waited += 10) SDL_Delay(10);
    backend->Advance(0.06);
    EXPECT_FALSE(backend->IsPlaying(v)) << "the clip's length has passed on the clock";
    EXPECT_EQ(backend->mixer().activeVoices(), 0);
    backend.reset();
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<int16_t> samples(1 << 20);
    const size_t n = std::fread(samples.data(), 2, samples.size(), f);
    std::fclose(f);
    size_t loud = 0;
    for (size_t i = 0; i < n; ++i) loud += std::abs(samples[i] - 12000) < 40 ? 1 : 0;
    EXPECT_GT(loud, static_cast<size_t>(rate / 20)) << "the tone reached the device";
}

}  // namespace
