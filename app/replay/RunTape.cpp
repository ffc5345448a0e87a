/*
 * Steers one run's tape through its life: Open, Begin, Attach, then for each frame BeforeFrame,
 * the frame itself and AfterFrame, and at last Finish. m_current collects the frame under way, its
 * input through Tap and its report text through Lines, and AfterFrame completes it with state and
 * events before handing it to the recorder or the replayer. m_frame counts finished frames, so
 * between BeforeFrame and AfterFrame m_current.frame is one ahead. In Mode::None the steps pass
 * through without effect.
 */
#include "app/replay/RunTape.h"

#include <streambuf>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "sdk/adsim/TestAdScreen.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/common/Records.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace app {

namespace fs = std::filesystem;

// The tape's part in the input layer: it notes what a recorded frame applied, and supplies what a
// replayed frame applies.
class RunTape::Tap final : public engine::InputTap {
public:
    explicit Tap(RunTape& tape) : m_tape(tape) {}
    void Applied(const engine::PointerInput& e) override {
        if (m_tape.m_mode == Mode::Record) m_tape.m_current.input.push_back(e);
    }
    bool Replaying() const override { return m_tape.m_mode == Mode::Replay; }
    void Supply(std::vector<engine::PointerInput>& out) override {
        // Frame numbers start at 1 and the list at 0, so frame 1 takes entry 0; before the first
        // frame, or past the last recorded one, nothing is supplied.
        const uint64_t f = m_tape.m_current.frame;
        if (f == 0 || f > m_tape.m_file.frames.size()) return;
        const std::vector<engine::PointerInput>& in = m_tape.m_file.frames[f - 1].input;
        out.insert(out.end(), in.begin(), in.end());
    }

private:
    RunTape& m_tape;
};

// Passes the report on unchanged, noting each whole line.
class RunTape::Lines final : public std::streambuf {
public:
    Lines(RunTape& tape, std::streambuf* to) : m_tape(tape), m_to(to) {}

protected:
    // No put area is ever set, so single characters come here one at a time. A line is noted
    // without its newline, and an unfinished one waits in m_line.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        if (ch == '\n') {
            m_tape.Note(m_line);
            m_line.clear();
        } else {
            m_line += ch;
        }
        return m_to->sputc(ch);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i)
            if (traits_type::eq_int_type(overflow(traits_type::to_int_type(s[i])), traits_type::eof()))
                return i;
        return n;
    }
    int sync() override { return m_to->pubsync(); }

private:
    RunTape& m_tape;
    std::streambuf* m_to;
    std::string m_line;
};

RunTape::~RunTape() {
    // The input system was given a bare pointer to the tap, so a world still attached has to be
    // alive here.
    if (m_world) Detach(*m_world);
    if (!m_scratch.empty()) {
        std::error_code ec;
        fs::remove_all(m_scratch, ec);
    }
}

std::variant<std::unique_ptr<RunTape>, std::string> RunTape::Open(Options& o) {
    std::unique_ptr<RunTape> tape(new RunTape());
    if (o.recordFile) {
        if (std::string error = tape->OpenRecording(o); !error.empty()) return error;
        return tape;
    }
    if (!o.replayFile) return tape;
    if (std::string error = tape->OpenReplay(o); !error.empty()) return error;
    return tape;
}

std::string RunTape::Begin(DataFolder& data) {
    if (m_mode == Mode::None) return {};
    // The tape reads each frame's events from the stand-ins' records and takes them as it reads, so a
    // long run keeps no more than a frame's worth.
    sdk_common::KeepRecords(true);
    const ReplayBuild build = CurrentBuild();
    return m_mode == Mode::Record ? BeginRecording(data, build) : BeginReplay(data, build);
}

void RunTape::Attach(engine::World& world, bool adsOnScreen) {
    if (m_mode == Mode::None) return;
    if (m_mode == Mode::Record) {
        // A header that cannot be written stops the run at its first frame, as a frame would.
        m_head.run.adsOnScreen = adsOnScreen;
        // Written only now because adsOnScreen is the header's last value to become known.
        WriteReplayHeader(m_out, m_head);
    } else if (m_file.run.adsOnScreen && !adsOnScreen) {
        // The recording showed its ads on screen though this run would not, so the screen is
        // installed to match; the branch below does the reverse and also destroys a screen already
        // in the world.
        adsim::TestAdScreen::Install();
    } else if (!m_file.run.adsOnScreen && adsOnScreen) {
        adsim::TestAdScreen::Uninstall();
        if (adsim::TestAdScreen* screen = adsim::TestAdScreen::Find()) world.Destroy(screen->gameObject);
    }
    m_world = &world;
    m_tap = std::make_unique<Tap>(*this);
    // The starting point for AfterFrame, which notes only changes from it.
    m_paused = world.pausedBy(engine::PauseReason::Background);
    world.GetOrAddSystem<engine::InputSystem>().SetTap(m_tap.get());
}

void RunTape::Detach(engine::World& world) {
    if (engine::InputSystem* input = world.GetSystem<engine::InputSystem>()) input->SetTap(nullptr);
    m_world = nullptr;
}

std::ostream& RunTape::Report(std::ostream& out) {
    if (m_mode == Mode::None) return out;
    // Shares out's buffer, which must stay alive as long as the returned stream is used; a second
    // call replaces the first stream.
    m_lines = std::make_unique<Lines>(*this, out.rdbuf());
    m_report = std::make_unique<std::ostream>(m_lines.get());
    return *m_report;
}

void RunTape::Note(const std::string& line) {
    // Only lines completed between BeforeFrame and AfterFrame count: those before the first frame
    // are not kept, and those after AfterFrame are cleared by the next BeforeFrame.
    if (m_current.frame > 0) m_current.lines.push_back(line);
}

bool RunTape::BeforeFrame() {
    if (m_mode == Mode::None || !m_diverged.empty()) return m_diverged.empty();
    if (m_mode == Mode::Replay && m_frame >= m_file.frames.size()) {
        m_ranOut = true;
        return false;
    }
    m_current.input.clear();
    m_current.events.clear();
    m_current.serviceEvents.clear();
    m_current.lines.clear();
    m_current.paused.reset();
    m_current.frame = m_frame + 1;
    // The window sends the application away and back between frames; so does the replay.
    if (m_mode == Mode::Replay && m_world) {
        // m_frame is not advanced yet, so it indexes the coming frame. An unset value means the
        // recorded frame saw no change.
        const std::optional<bool>& paused = m_file.frames[m_frame].paused;
        // Only the window's sending away is recorded: a full-screen ad's pause comes again of itself.
        if (paused && *paused != m_world->pausedBy(engine::PauseReason::Background))
            m_world->SetApplicationPaused(*paused);
    }
    return true;
}

std::function<bool()> RunTape::BeforeFrame(std::function<bool()> frontend) {
    return [this, frontend = std::move(frontend)] {
        // The tape goes first: it clears m_current, and input the frontend brings must land in the
        // new frame. When the window is closed m_frame has not moved, so the frame begun here is
        // not counted.
        if (!BeforeFrame()) return false;
        if (frontend && !frontend()) {
            m_closed = true;
            return false;
        }
        return true;
    };
}

double RunTape::FrameLength(double measured) const {
    if (m_mode == Mode::Replay && m_current.frame >= 1 && m_current.frame <= m_file.frames.size())
        return m_file.frames[m_current.frame - 1].dt;
    return measured;
}

std::optional<int> RunTape::Frames() const {
    if (m_mode != Mode::Replay || m_file.run.autoplay) return std::nullopt;
    return static_cast<int>(std::min<size_t>(m_file.frames.size(), static_cast<size_t>(INT32_MAX)));
}

void RunTape::CollectEvents(ReplayFrame& frame) {
    for (const auto& e : sdk::analytics::Analytics::Events())
        frame.events.push_back(WithoutTimeStamp(e.ToJson()));
    // Cleared once copied, so the next frame gathers only its own events.
    sdk::analytics::Analytics::ClearEvents();
    const auto& service = remoteconfig::Analytics::Events();
    frame.serviceEvents.insert(frame.serviceEvents.end(), service.begin(), service.end());
    remoteconfig::Analytics::ClearEvents();
}

std::string RunTape::AfterFrame() {
    // The last test makes a second call for the same frame do nothing.
    if (m_mode == Mode::None || !m_world || m_current.frame == 0 || m_current.frame == m_frame) return {};
    m_frame = m_current.frame;
    m_current.dt = m_world->time().realDeltaTime;
    if (const bool away = m_world->pausedBy(engine::PauseReason::Background); away != m_paused)
        m_current.paused = m_paused = away;
    m_current.digest = ReplayDigest(*m_world);
    CollectEvents(m_current);
    if (m_mode == Mode::Record) return RecordFrame();
    // Kept as well as returned: BeforeFrame then refuses further frames and FinishReplay gives 1.
    m_diverged = Compare(m_current, m_file.frames[m_frame - 1]);
    return m_diverged;
}

int RunTape::Finish(int result, std::ostream& err) {
    if (m_mode == Mode::None) return result;
    if (m_world) Detach(*m_world);
    return m_mode == Mode::Record ? FinishRecording(result, err) : FinishReplay(result, err);
}

}  // namespace app
