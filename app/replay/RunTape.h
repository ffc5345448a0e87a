#pragma once
// Recording a run (--record FILE) and repeating it (--replay FILE). The recording hooks the input
// layer, where the window's events and the bot's scripted pointer meet, so it covers a person
// playing as well as the bot. Everything else a run depends on is fixed by what the recording keeps:
// the seed (every draw and the wall clock follow it, and the clock moves with the frames), the
// frames' lengths, the settings and profile texts, the device, and the data folder as the run found
// it. A replay takes its input from the file alone (the bot still watches, to report each level, but
// what it does is dropped), checks the state digest, the analytics events and the report lines of
// every frame against the recording, and stops at the first frame that differs, naming it.
//
// The program makes one tape per run; with neither option it does nothing at every step.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>

#include "app/Options.h"
#include "app/replay/ReplayFile.h"

namespace engine {
class World;
}

namespace app {

struct DataFolder;

// The identity of the running program: its version and a digest of its file.
ReplayBuild CurrentBuild();

// The parts of the state a replay compares after each frame, each as one word of the digest:
// the shared random generator; the clock and the number of objects; the level, its progress and the
// game state; the figure's pose and place; the player's coins and level reached.
std::string ReplayDigest(engine::World& world);
// The names of the parts that differ between two digests ("the figure" ...), or "the state" when
// the digests are not comparable.
std::string DifferingParts(const std::string& recorded, const std::string& replayed);

class RunTape {
public:
    enum class Mode { None, Record, Replay };

    // The tape the options ask for. A replay reads its file and sets the options of the run from it
    // (seed, settings, profiles, device, the bot's options), and gives the run a data folder of its
    // own. An error names the file and what is wrong.
    static std::variant<std::unique_ptr<RunTape>, std::string> Open(Options& options);
    ~RunTape();

    Mode mode() const { return m_mode; }

    // Once the data folder is open, before any service reads it: a recording keeps a copy of the
    // store and the state files; a replay puts the recorded ones in place.
    [[nodiscard]] std::string Begin(DataFolder& data);
    // Once the world exists and the frontend is attached, before the first frame. In a window a
    // person watches the stand-ins' full-screen ads and closes them; headless the ads' dice decide.
    // A replay shows the ads as its recording did, wherever it runs.
    void Attach(engine::World& world, bool adsOnScreen);
    void Detach(engine::World& world);

    // Where the bot's report goes: out itself, with the lines noted as they are written.
    std::ostream& Report(std::ostream& out);

    // Before each frame: false when a replay has run every recorded frame.
    bool BeforeFrame();
    // The same around the frontend's own step before a frame (false: its window was closed).
    std::function<bool()> BeforeFrame(std::function<bool()> frontend);
    // The length of the coming frame: measured, or the recorded one in a replay.
    double FrameLength(double measured) const;
    // After each frame: empty, or why the run has to stop (a replay that went its own way).
    std::string AfterFrame();
    // The number of frames a replay runs, if it is to run a fixed number.
    std::optional<int> Frames() const;

    // At the end of the run: the recording's end line, or the replay's verdict on err. Gives the
    // program's result: 1 for a replay that did not repeat the recording, result otherwise.
    int Finish(int result, std::ostream& err);

private:
    class Tap;
    class Lines;
    RunTape() = default;

    void Note(const std::string& line);
    void CollectEvents(ReplayFrame& frame);

    // The recorder's steps (RunRecorder.cpp); each gives empty or what went wrong.
    std::string OpenRecording(Options& options);
    std::string BeginRecording(DataFolder& data, const ReplayBuild& build);
    std::string RecordFrame();
    int FinishRecording(int result, std::ostream& err);
    // The replayer's steps (RunReplayer.cpp).
    std::string OpenReplay(Options& options);
    std::string BeginReplay(DataFolder& data, const ReplayBuild& build);
    std::string Compare(const ReplayFrame& replayed, const ReplayFrame& recorded);
    int FinishReplay(int result, std::ostream& err);

    Mode m_mode = Mode::None;
    std::filesystem::path m_path;
    // Recording: the file being written, the frame's line, the last frame's length.
    std::ofstream m_out;
    std::string m_buffer;
    double m_lastDt = 0.0;
    ReplayFile m_head;
    // Replaying: the recording, and the replay's folder when it made one.
    ReplayFile m_file;
    std::filesystem::path m_scratch;
    std::string m_diverged;
    std::string m_buildNote;
    bool m_ranOut = false;
    bool m_closed = false;
    // Whether the application was sent away, as of the last frame.
    bool m_paused = false;

    engine::World* m_world = nullptr;
    std::unique_ptr<Tap> m_tap;
    std::unique_ptr<Lines> m_lines;
    std::unique_ptr<std::ostream> m_report;
    // Frames run to their end, and the frame under way (its number is 0 before the first).
    uint64_t m_frame = 0;
    ReplayFrame m_current;
    uint64_t m_comparedEvents = 0, m_comparedLines = 0;
};

}  // namespace app
