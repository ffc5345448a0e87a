/*
 * Makes PCM clips, either silent ones of a given size or ones parsed from WAV bytes. Load checks
 * the path, finds the file, reads it whole and passes the bytes to FromWav, which walks the chunks
 * and copies out the sample data. FromWav reports failures through an optional string and logs
 * nothing itself; Load turns that string into a log line. The format chunk must come before the
 * data chunk, and parsing ends at the first data chunk.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {
// Little-endian whatever the host's byte order: 44 AC 00 00 in hex gives 44100. The uint8_t casts
// stop bytes of 0x80 and above from sign-extending where char is signed. Callers must have checked
// that the bytes exist.
uint32_t ReadU32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t ReadU16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
std::shared_ptr<AudioClip> Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return nullptr;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int64_t frames, int channels, int frequency) {
    if ((channels != 1 && channels != 2) || frequency <= 0 || frames < 0) {
        Log::Error("AudioClip: cannot create '" + name + "' with " + std::to_string(channels) +
                   " channels at " + std::to_string(frequency) + " Hz");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->m_channels = channels;
    clip->m_frequency = frequency;
    clip->m_bitsPerSample = 16;
    clip->m_samples = frames;
    // Two bytes per sample, so 100 stereo frames take 400 bytes; zero is silence in signed 16-bit
    // data.
    clip->m_data.assign(static_cast<size_t>(frames) * static_cast<size_t>(channels) * 2, 0);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view b, std::string name, std::string* error) {
    // The size test comes first because substr throws when its start lies past the end.
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return Fail(error, "no RIFF WAVE header");
    // The RIFF size may overstate the file (some writers leave it at its maximum); the chunks are
    // bounded by the bytes actually present instead.
    size_t at = 12;
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    // Stops when fewer than 8 bytes remain, too few for a chunk's id and size.
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        uint32_t size = ReadU32(b, at + 4);
        size_t body = at + 8;
        // Compared by subtraction, which cannot wrap since body is at most b.size(); adding a huge
        // size to body could overflow where size_t is 32 bits.
        if (size > b.size() - body)
            return Fail(error, "chunk '" + std::string(id) + "' runs past the end of the file");
        if (id == "fmt ") {
            // The fields read below end at byte 16 of the chunk.
            if (size < 16) return Fail(error, "format chunk too short");
            format = ReadU16(b, body);
            channels = ReadU16(b, body + 2);
            rate = ReadU32(b, body + 4);
            blockAlign = ReadU16(b, body + 12);
            bits = ReadU16(b, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return Fail(error, "data chunk before the format chunk");
            // The format values are judged here, not where they are read, so a file with an
            // unsupported format but no data chunk is reported as lacking data.
            if (format != 1) return Fail(error, "not PCM (format " + std::to_string(format) + ")");
            if (channels != 1 && channels != 2) return Fail(error, std::to_string(channels) + " channels");
            if (bits != 8 && bits != 16) return Fail(error, std::to_string(bits) + " bits per sample");
            if (rate == 0 || rate > 384000) return Fail(error, "sample rate " + std::to_string(rate));
            // Stereo 16-bit must give 4. As channels and bits are already known to be valid, this
            // also rules out a zero divisor for the frame count.
            if (blockAlign != channels * bits / 8) return Fail(error, "block size does not match the format");
            auto clip = std::make_shared<AudioClip>();
            clip->name = std::move(name);
            clip->m_channels = channels;
            clip->m_frequency = static_cast<int>(rate);
            clip->m_bitsPerSample = bits;
            // A trailing partial frame is not playable; it is left out.
            clip->m_samples = size / blockAlign;
            // Counted from whole frames: a 10-byte chunk with 4-byte frames yields 2 frames and
            // copies 8 bytes.
            size_t bytes = static_cast<size_t>(clip->m_samples) * blockAlign;
            clip->m_data.assign(b.begin() + static_cast<ptrdiff_t>(body),
                                b.begin() + static_cast<ptrdiff_t>(body + bytes));
            return clip;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1u);
    }
    return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    // Checked before the path is joined to the root, so a refused path never touches the file
    // system.
    if (!Resources::IsSafeRelative(path)) {
        Log::Warning("AudioClip: refused path '" + std::string(path) + "'");
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::path file = Resources::Root() / std::filesystem::path(path);
    std::filesystem::path withEnding = file;
    // The ending is appended, not swapped in, so "a.b" is tried as "a.b.wav". This form is tried
    // first and wins if both files exist.
    withEnding += ".wav";
    // With the error code overload, a failed query counts as no such file instead of throwing.
    if (std::filesystem::is_regular_file(withEnding, ec)) {
        file = withEnding;
    } else if (!std::filesystem::is_regular_file(file, ec)) {
        return nullptr;
    }
    auto bytes = ReadFile(file);
    if (!bytes) {
        Log::Error("AudioClip: cannot read '" + std::string(path) + "'");
        return nullptr;
    }
    std::string error;
    // The clip is named after the file actually found, without its ending.
    auto clip = FromWav(*bytes, file.stem().string(), &error);
    if (!clip) Log::Error("AudioClip: '" + std::string(path) + "' is not a usable WAV file: " + error);
    return clip;
}

}  // namespace engine
