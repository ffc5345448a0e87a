// WAV clips: any bytes give a clip or an error, never a read outside them. A clip that is read,
// written again as a plain PCM file, reads back with the same format and the same samples.
#include <string>

#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzSupport.h"

namespace {
// Writes the lowest byte first whatever the machine's own order, as WAV requires: 0x01020304
// becomes 04 03 02 01.
void U32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void U16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

// Lays out the plain 44-byte header, 12 bytes of RIFF and WAVE, 24 of format and 8 of data
// heading, with the samples after it.
std::string Write(const engine::AudioClip& c) {
    const uint16_t channels = static_cast<uint16_t>(c.channels());
    const uint16_t bits = static_cast<uint16_t>(c.bitsPerSample());
    // Bytes per frame, one sample for each channel: 16-bit stereo gives 2 * 16 / 8 = 4.
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    const uint32_t dataSize = static_cast<uint32_t>(c.data().size());
    std::string out = "RIFF";
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data heading,
    // the samples and any padding. Five sample bytes give 36 + 5 + 1 = 42.
    U32(out, 36 + dataSize + (dataSize & 1u));
    out += "WAVEfmt ";
    U32(out, 16);
    // Format 1 is uncompressed PCM.
    U16(out, 1);
    U16(out, channels);
    U32(out, static_cast<uint32_t>(c.frequency()));
    // Bytes per second: 44100 frames of 4 bytes make 176400.
    U32(out, static_cast<uint32_t>(c.frequency()) * block);
    U16(out, block);
    U16(out, bits);
    out += "data";
    U32(out, dataSize);
    out.append(c.data().begin(), c.data().end());
    // RIFF chunks start on even offsets, so odd data gets a padding byte, which the data size
    // above leaves out.
    if (dataSize & 1u) out.push_back('\0');
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietProcess();
    std::string error;
    auto clip = engine::AudioClip::FromWav(fuzz::Text(data, size), "fuzz", &error);
    if (!clip) {
        fuzz::Require(!error.empty(), "a refused clip says why");
        return 0;
    }
    fuzz::Require(clip->channels() == 1 || clip->channels() == 2, "mono or stereo");
    fuzz::Require(clip->bitsPerSample() == 8 || clip->bitsPerSample() == 16, "8 or 16 bits");
    fuzz::Require(clip->frequency() > 0, "a rate above 0");
    const size_t block = static_cast<size_t>(clip->channels() * clip->bitsPerSample() / 8);
    // A sample here is a whole frame: 100 samples of 16-bit stereo must hold 400 bytes.
    fuzz::Require(clip->data().size() == static_cast<size_t>(clip->samples()) * block,
                  "the samples fill whole frames");
    // A header may claim more data than the input has; the clip must not hold more than was given.
    fuzz::Require(clip->data().size() <= size, "the samples come from the bytes given");
    std::string again;
    auto back = engine::AudioClip::FromWav(Write(*clip), "fuzz", &again);
    fuzz::Require(back != nullptr, "a written clip reads back");
    fuzz::Require(back->channels() == clip->channels() && back->frequency() == clip->frequency() &&
                      back->bitsPerSample() == clip->bitsPerSample() && back->samples() == clip->samples() &&
                      back->data() == clip->data(),
                  "a written clip reads back the same");
    return 0;
}
