#include "engine/platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

namespace engine::platform {
namespace {

// ALSA writes each failed step of its search for a device to stderr itself ("ALSA lib conf.c:...
// Unknown PCM default"): on a machine without sound, lines of noise before the one line the program
// says. While SDL opens the device they are kept here instead (SDL's ALSA is this same library), and
// the last one joins the reason when no device opens; afterwards ALSA reports to stderr again, so a
// fault while sound plays still shows.
std::string* g_alsaMessage = nullptr;

void KeepAlsaMessage(const char*, int, const char*, int, const char* format, ...) {
    if (!g_alsaMessage) return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    *g_alsaMessage = text;
}

class QuietAlsa {
public:
    explicit QuietAlsa(std::string& last) {
        g_alsaMessage = &last;
        snd_lib_error_set_handler(&KeepAlsaMessage);
    }
    ~QuietAlsa() {
        snd_lib_error_set_handler(nullptr);
        g_alsaMessage = nullptr;
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;
};

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* error) {
    std::string alsaSaid;
    const QuietAlsa quiet(alsaSaid);
    auto fail = [&] {
        if (!error) return;
        *error = SDL_GetError();
        if (!alsaSaid.empty() && error->find(alsaSaid) == std::string::npos) *error += "; " + alsaSaid;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        fail();
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = b.get();
    SDL_AudioSpec have{};
    // SDL converts to whatever the device wants; the mixer always makes 16-bit stereo at `have`'s rate.
    b->m_deviceId = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (b->m_deviceId == 0) {
        fail();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    b->m_mixer = std::make_unique<Mixer>(have.freq);
    const char* driver = SDL_GetCurrentAudioDriver();
    b->m_device = driver ? driver : "";
    SDL_PauseAudioDevice(b->m_deviceId, 0);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (m_deviceId) SDL_CloseAudioDevice(m_deviceId);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* self, unsigned char* stream, int bytes) {
    auto* b = static_cast<SdlAudioBackend*>(self);
    b->m_mixer->Mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

}  // namespace engine::platform
