/*
 * Tests reading WAV data from memory and loading the shipped sounds by path. MakeWav writes a file
 * byte by byte from a WavSpec, whose fields can also be set to values that contradict each other.
 * The first test checks the channels, bits, frames and length read from valid files; the second
 * feeds damaged ones and expects no clip and a filled error text. The last goes through
 * AudioClip::Load with real names, a missing one and a path that climbs out of its folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

using engine::AudioClip;

namespace {
// WAV numbers are little-endian. Shifting byte by byte gives that order on any machine, which
// copying the integer's memory would not.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v));
    s.push_back(static_cast<char>(v >> 8));
}

// The defaults describe a valid file: 1600 bytes of 16-bit mono are 800 frames, or 0.1 s at 8000
// Hz. Each test row changes just what it is about.
struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    uint32_t dataBytes = 1600;
    // A negative value means the block size is computed. Zero cannot serve as that mark, because a
    // block size of 0 is itself one of the malformed cases.
    int32_t blockAlignOverride = -1;
    uint32_t dataSizeOverride = 0;  // 0: the real size
    bool extraChunkFirst = false;
};

// The body is built first because the RIFF header must state its size, which counts the WAVE tag
// as well.
std::string MakeWav(const WavSpec& w) {
    std::string body = "WAVE";
    if (w.extraChunkFirst) {
        body += "LIST";
        // The stated size is 3, without the pad byte. A reader has to skip 4 bytes here, or it
        // would look for the next chunk one byte too early.
        Put32(body, 3);
        body += "abc";
        body.push_back('\0');  // pad byte of an odd chunk
    }
    body += "fmt ";
    Put32(body, 16);
    Put16(body, w.format);
    Put16(body, w.channels);
    Put32(body, w.rate);
    // Bytes per frame: 2 channels of 16 bits give 4.
    uint16_t align = w.blockAlignOverride >= 0 ? static_cast<uint16_t>(w.blockAlignOverride)
                                               : static_cast<uint16_t>(w.channels * w.bits / 8);
    Put32(body, w.rate * align);
    Put16(body, align);
    Put16(body, w.bits);
    body += "data";
    // An override changes the stated size alone; the bytes appended below are still dataBytes, so
    // header and content disagree on purpose.
    Put32(body, w.dataSizeOverride ? w.dataSizeOverride : w.dataBytes);
    body.append(w.dataBytes, '\x10');
    std::string file = "RIFF";
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}
}  // namespace

// Frames are data bytes divided by the block size: 4000 bytes of 8-bit stereo are 2000 frames, and
// 1601 bytes of 16-bit mono are 800 with one byte left over.
TEST(AudioClipWav, ReadsPcmFormatsAndLength) {
    struct Case {
        const char* what;
        WavSpec wav;
        int channels, bits;
        int64_t frames;
        float seconds;
    } cases[] = {
        {"16-bit mono", {.channels = 1, .rate = 8000, .bits = 16, .dataBytes = 1600}, 1, 16, 800, 0.1f},
        {"8-bit stereo", {.channels = 2, .rate = 8000, .bits = 8, .dataBytes = 4000}, 2, 8, 2000, 0.25f},
        {"16-bit stereo after an odd chunk",
         {.channels = 2, .rate = 22050, .bits = 16, .dataBytes = 22050 * 4, .extraChunkFirst = true},
         2,
         16,
         22050,
         1.f},
        {"trailing half frame dropped",
         {.channels = 1, .rate = 8000, .bits = 16, .dataBytes = 1601},
         1,
         16,
         800,
         0.1f},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::FromWav(MakeWav(c.wav), "tone", &error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        EXPECT_EQ(clip->bitsPerSample(), c.bits) << c.what;
        EXPECT_EQ(clip->samples(), c.frames) << c.what;
        EXPECT_NEAR(clip->length(), c.seconds, 1e-6) << c.what;
        EXPECT_EQ(clip->name, "tone");
    }
}

TEST(AudioClipWav, MalformedFilesGiveNoneWithReason) {
    // Its data chunk begins at byte 36, after 12 bytes of RIFF header and 24 of format chunk.
    // Cutting at 40 therefore keeps the chunk's name but loses its size.
    std::string good = MakeWav({});
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 12)},
        {"not RIFF", "RIFX" + good.substr(4)},
        {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12)},
        {"float samples", MakeWav({.format = 3, .bits = 16})},
        {"24-bit", MakeWav({.bits = 24})},
        {"six channels", MakeWav({.channels = 6})},
        {"zero rate", MakeWav({.rate = 0})},
        {"block size lies", MakeWav({.blockAlignOverride = 7})},
        {"zero block size", MakeWav({.blockAlignOverride = 0})},
        {"data size past the end", MakeWav({.dataBytes = 100, .dataSizeOverride = 0xFFFFFFF0u})},
        {"cut inside the data", good.substr(0, good.size() - 10)},
        {"cut inside a chunk header", good.substr(0, 40)},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav(c.bytes, "bad", &error)) << c.what;
        // Every refusal must also say why, so a reader that just returns no clip is not enough.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(AudioClipWav, ShippedSoundsLoadAndBrokenPathsAreRefused) {
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    for (const char* name : {"Button_01", "victory_03", "defeat_04", "perfect_04", "fever_04",
                             "coin_collect_04", "Cash_Appear", "coin_reward_open"}) {
        // Names are given without a file extension, and the clip's name is the last part of the
        // path.
        auto clip = AudioClip::Load(std::string("AudioClip/") + name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->length(), 0.f) << name;
    }
    EXPECT_FALSE(AudioClip::Load("AudioClip/NoSuchSound"));
    // This names a folder outside the sound root. It must be refused with a warning and not looked
    // up.
    EXPECT_FALSE(AudioClip::Load("../AudioClip/Button_01"));
    EXPECT_TRUE(log.Contains("refused path", engine::LogLevel::Warning));
    engine::Log::SetEchoToStderr(true);
}
