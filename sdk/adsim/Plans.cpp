#include "sdk/adsim/Plans.h"

namespace adsim {

Tally& RunTally() {
    static Tally t;
    return t;
}

void ResetTally() {
    RunTally() = Tally{};
}

void CountReward() {
    ++RunTally().rewardsEarned;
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
    ++t.shows;
    p.answers = !d.Chance(f.showNoAnswer);
    p.outcome = d.Viewer(f);
    p.viewTime = d.In(f.viewTime);
    p.click = d.Chance(f.clickRate);
    p.duplicate = d.Chance(f.duplicate);
    p.reorder = d.Chance(f.reorder);
    if (!p.answers) {
        ++t.showsSwallowed;
        p.duplicate = p.reorder = false;
        return p;
    }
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
    return p;
}

}  // namespace adsim
