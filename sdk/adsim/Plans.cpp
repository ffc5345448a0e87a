/*
 * Decides how one load or one show goes by asking the profile's dice, and counts what was decided.
 * Tally and journal are looked up through the current world on each access. A show's serial ties
 * its plan to the events later reported through Delivered, and finds its record if the journal was
 * open when the show was planned.
 */
#include "sdk/adsim/Plans.h"

#include "engine/core/World.h"

namespace adsim {

namespace {

struct Journal {
    bool open = false;
    uint64_t firstSerial = 1;
    std::vector<ShowRecord> shows;
    std::function<void(const ShowRecord&)> onShow;
};

// A run's count and journal belong to its world, so a world beside it (a level check, a replay)
// neither reads nor moves them.
struct RunState {
    Tally tally;
    Journal journal;
};

RunState& Run() {
    // Where no world runs, shows are counted here and seen by no run.
    static RunState outside;
    engine::World* w = engine::World::CurrentOrNull();
    return w ? w->Service<RunState>() : outside;
}

Journal& journal() {
    return Run().journal;
}

ShowRecord* Find(uint64_t serial) {
    Journal& j = journal();
    // PlanShow appends one record per serial, so the serial gives the index: opened after 4 shows,
    // firstSerial is 5 and serial 7 sits at index 2. The lower bound comes first because the
    // unsigned subtraction would wrap.
    if (!j.open || serial < j.firstSerial || serial - j.firstSerial >= j.shows.size()) return nullptr;
    return &j.shows[serial - j.firstSerial];
}

}  // namespace

Tally& RunTally() {
    return Run().tally;
}

void OpenShowJournal(std::function<void(const ShowRecord&)> onShow) {
    Journal& j = journal();
    j = Journal{};
    j.open = true;
    j.firstSerial = RunTally().shows + 1;
    j.onShow = std::move(onShow);
}

// The pointer leads into the journal's vector, so it holds only until the next show is recorded or
// the journal is reopened.
const ShowRecord* FindShow(uint64_t serial) {
    return Find(serial);
}

const std::vector<ShowRecord>& ShowJournal() {
    return journal().shows;
}

void Delivered(uint64_t serial, ShowEvent event) {
    ShowRecord* r = Find(serial);
    switch (event) {
        case ShowEvent::Reward:
            ++RunTally().rewardsEarned;
            if (r) {
                r->rewarded = true;
                // Stays false when the close was delivered first, which marks a reordered reward.
                if (!r->closed) r->rewardedBeforeClose = true;
            }
            break;
        case ShowEvent::Close:
            if (r) r->closed = true;
            break;
        case ShowEvent::Failure:
            if (r) r->failed = true;
            break;
    }
}

LoadPlan PlanLoad(std::string_view network, std::string_view format) {
    const FormatProfile& f = SimProfiles::Network(network).Format(format);
    Dice& d = SimProfiles::DiceFor(network, format);
    Tally& t = RunTally();
    LoadPlan p;
    ++t.loads;
    p.answers = !d.Chance(f.loadNoAnswer);
    p.fills = d.Chance(f.fillRate);
    p.delay = d.In(f.loadTime);
    p.duplicate = d.Chance(f.duplicate);
    if (!p.answers) {
        ++t.loadsSwallowed;
        // A swallowed load has nothing to repeat. Its fills value stays as drawn, so callers must
        // test answers first.
        p.duplicate = false;
    } else {
        ++(p.fills ? t.fills : t.noFills);
        if (p.duplicate) ++t.duplicates;
    }
    return p;
}

ShowPlan PlanShow(std::string_view network, std::string_view format) {
    const FormatProfile& f = SimProfiles::Network(network).Format(format);
    Dice& d = SimProfiles::DiceFor(network, format);
    Tally& t = RunTally();
    ShowPlan p;
    p.serial = ++t.shows;
    p.answers = !d.Chance(f.showNoAnswer);
    p.outcome = d.Viewer(f);
    p.viewTime = d.In(f.viewTime);
    p.click = d.Chance(f.clickRate);
    p.duplicate = d.Chance(f.duplicate);
    p.reorder = d.Chance(f.reorder);
    if (!p.answers) {
        ++t.showsSwallowed;
        p.duplicate = p.reorder = false;
    } else {
        switch (p.outcome) {
            case ViewerOutcome::ShowFails:
                ++t.showFails;
                break;
            case ViewerOutcome::CloseEarly:
                ++t.closedEarly;
                break;
            case ViewerOutcome::WatchToEnd:
                ++t.watched;
                break;
        }
        if (p.duplicate) ++t.duplicates;
        if (p.reorder) ++t.reorders;
    }
    if (Journal& j = journal(); j.open) {
        // Recorded before the plan is returned, so onShow hears of the show ahead of its events.
        // Network and format are kept as views and must outlive the journal.
        j.shows.push_back({network, format, p});
        if (j.onShow) j.onShow(j.shows.back());
    }
    return p;
}

}  // namespace adsim
