// Looking for a sound device, as a player at a machine without one meets it: the program says one
// line, not the sound library's own search, and the library still reports faults once the search
// is over.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/platform/sdl/SdlAudio.h"
#include "tests/engine/prefs/TempDir.h"

namespace {

// What the call wrote to the process's stderr (the libraries write to the descriptor itself).
std::string StderrOf(const std::function<void()>& call) {
    engine::test::TempDir tmp;
    const std::string path = (tmp.Path() / "stderr.txt").string();
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    FILE* file = std::fopen(path.c_str(), "w");
    dup2(fileno(file), STDERR_FILENO);
    call();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(file);
    return engine::test::ReadBytes(path);
}

TEST(SoundDevice, OpeningSaysNothingItselfAndAFailureGivesItsReason) {
    std::unique_ptr<engine::platform::SdlAudioBackend> sound;
    std::string why;
    const std::string said = StderrOf([&] { sound = engine::platform::SdlAudioBackend::Open(&why); });
    EXPECT_EQ(said, "") << "whether or not a device is there, the search is silent";
    if (!sound) {
        EXPECT_FALSE(why.empty()) << "no device, and the reason is kept for the program's line";
    }
    sound.reset();

    // Afterwards the library speaks for itself again: a device that does not exist says so.
    const std::string later = StderrOf([] {
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "posewall_no_such_device", SND_PCM_STREAM_PLAYBACK, 0) == 0)
            snd_pcm_close(pcm);
    });
    EXPECT_NE(later.find("posewall_no_such_device"), std::string::npos) << later;
}

}  // namespace
