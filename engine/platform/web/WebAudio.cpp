/*
 * Plays the engine's mixer through a Web Audio script node. Constructing the backend registers it
 * in g_backend and arms page listeners; the first gesture removes them and opens the context,
 * whose node then pulls each block through posewall_audio_mix. That call reaches the backend
 * through g_backend, as the page holds no pointer to it, and the samples come back through a
 * buffer in the heap that the page reads at once.
 */
#include "engine/platform/web/WebAudio.h"

#include <emscripten.h>

namespace engine::platform::web {
namespace {

// Given to both the mixer and the audio context, so mixed frames play at the pitch and speed they
// were made for.
constexpr int kRate = 48000;
WebAudioBackend* g_backend = nullptr;

// clang-format off
EM_JS(void, posewall_audio_arm, (int rate), {
    const start = () => {
        ["pointerdown", "touchend", "keydown"].forEach((e) => document.removeEventListener(e, start, true));
        try {
            const context = new (window.AudioContext || window.webkitAudioContext)({ sampleRate: rate });
            // Blocks of 2048 frames, no input and two output channels: at 48000 Hz the node asks
            // for about 43 ms of sound at a time.
            const node = context.createScriptProcessor(2048, 0, 2);
            node.onaudioprocess = (e) => {
                const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
                const at = Module._posewall_audio_mix(left.length);
                if (!at) { left.fill(0); right.fill(0); return; }
                const samples = HEAP16.subarray(at >> 1, (at >> 1) + 2 * left.length);
                for (let i = 0; i < left.length; ++i) {
                    // Web Audio wants floats from -1 to 1: -32768 becomes -1 and 16384 becomes
                    // 0.5.
                    left[i] = samples[2 * i] / 32768;
                    right[i] = samples[2 * i + 1] / 32768;
                }
            };
            node.connect(context.destination);
            context.resume();
            Module.posewallAudio = context;
        } catch (e) {
            console.warn("posewall: no sound in this browser: " + e);
        }
    };
    ["pointerdown", "touchend", "keydown"].forEach((e) => document.addEventListener(e, start, true));
});
// clang-format on

}  // namespace

WebAudioBackend::WebAudioBackend() {
    m_mixer = std::make_unique<Mixer>(kRate);
    g_backend = this;
    posewall_audio_arm(kRate);
}

WebAudioBackend::~WebAudioBackend() {
    // A newer backend may have registered itself meanwhile; its registration must survive this
    // one's end.
    if (g_backend == this) g_backend = nullptr;
}

const int16_t* WebAudioBackend::Mix(int frames) {
    // Grows when a larger block is asked for and is otherwise reused; 2048 stereo frames take 4096
    // samples. The returned pointer holds only until a later call replaces the buffer.
    if (frames > m_capacity) {
        m_buffer = std::make_unique<int16_t[]>(static_cast<size_t>(frames) * 2);
        m_capacity = frames;
    }
    m_mixer->Mix(m_buffer.get(), frames);
    return m_buffer.get();
}

}  // namespace engine::platform::web

// Called by the page's audio node; null (silence) once the backend is gone.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* posewall_audio_mix(int frames) {
    using engine::platform::web::g_backend;
    return g_backend && frames > 0 ? g_backend->Mix(frames) : nullptr;
}
