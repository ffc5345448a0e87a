/*
 * Checks how simulation profiles are read, how they combine with the values already there, and how
 * random plans are drawn from them. A document is applied whole or refused with a list of its
 * problems, and what it leaves out stays as it was. Plans depend on the profile and seed set
 * beforehand, while the tallies and the show journal belong to whichever engine world is current.
 */
#include <gtest/gtest.h>

#include "sdk/adsim/Plans.h"
#include "sdk/adsim/SimProfile.h"
#include "tests/support/WorldFixture.h"

namespace {

class SimProfileTest : public testing_support::WorldFixture {
protected:
};

TEST_F(SimProfileTest, AProfileWithAnyProblemChangesNothingAndNamesEveryProblem) {
    ASSERT_TRUE(adsim::SimProfiles::LoadShipped());
    // A copy, not a reference: the checks below need the values from before the refused load.
    const adsim::NetworkProfile before = adsim::SimProfiles::Network("admob");
    std::vector<std::string> errors;
    // The seed of 5 and the duplicate chance of 0.5 are valid by themselves. They show that good
    // values in a faulty document are not applied either.
    EXPECT_FALSE(adsim::SimProfiles::Load(nlohmann::json::parse(R"({
      "seed": 5,
      "networks": {
        "admob": {"init_delay": "soon", "formats": {
          "banner": {"fill_rate": 2, "load_time": [3, 1], "faults": {"duplicate": 0.5, "dupe": 1}},
          "rewarded": "often"}},
        "audience": 7
      }})"),
                                          &errors));
    // The whole list is compared, order included, so reading must go on past the first problem.
    // Each message carries the dotted path of its value.
    const std::vector<std::string> expected = {
        "networks.admob.init_delay must be a number from 0 to 3600",
        "networks.admob.formats.banner.fill_rate must be a number from 0 to 1",
        "networks.admob.formats.banner.load_time must be seconds or [min, max] seconds, 0 or more",
        "unknown key \"networks.admob.formats.banner.faults.dupe\"",
        "networks.admob.formats.rewarded must be an object",
        "networks.audience must be an object",
    };
    EXPECT_EQ(errors, expected);
    const adsim::NetworkProfile& after = adsim::SimProfiles::Network("admob");
    EXPECT_DOUBLE_EQ(after.initDelay, before.initDelay);
    EXPECT_DOUBLE_EQ(after.Format("banner").duplicate, before.Format("banner").duplicate);
    EXPECT_NE(adsim::SimProfiles::Seed(), 5u);

    // Cleared by hand because loads append to the list: the two refusals below are expected side
    // by side in it.
    errors.clear();
    EXPECT_FALSE(adsim::SimProfiles::Load(nlohmann::json::parse("[1]"), &errors));
    EXPECT_FALSE(adsim::SimProfiles::LoadFile("/nonexistent/ads.json", &errors));
    EXPECT_EQ(errors, (std::vector<std::string>{"the profile must be an object", "file not found"}));
}

TEST_F(SimProfileTest, WhatADocumentLeavesOutKeepsTheShippedValues) {
    ASSERT_TRUE(adsim::SimProfiles::LoadShipped());
    const adsim::NetworkProfile admob = adsim::SimProfiles::Network("admob");
    const adsim::NetworkProfile audience = adsim::SimProfiles::Network("audience");
    // Being below 1, the shipped value can be told from a full fill rate in the last check.
    ASSERT_LT(audience.Format("rewarded").fillRate, 1.0);
    ASSERT_TRUE(adsim::SimProfiles::Load(nlohmann::json::parse(R"({"networks": {"admob": {
        "adapters": [{"name": "only"}],
        "formats": {"interstitial": {"faults": {"reorder": 0.5}}, "big_banner": {"click_rate": 0.5}}}}})")));
    const adsim::NetworkProfile& a = adsim::SimProfiles::Network("admob");
    EXPECT_DOUBLE_EQ(a.Format("interstitial").reorder, 0.5);
    // Omission is checked at three depths: values beside the one named in a format, a format left
    // out of a network, and a network left out of the document.
    EXPECT_DOUBLE_EQ(a.Format("interstitial").fillRate, admob.Format("interstitial").fillRate);
    EXPECT_DOUBLE_EQ(a.Format("interstitial").watchToEnd, admob.Format("interstitial").watchToEnd);
    EXPECT_DOUBLE_EQ(a.Format("big_banner").clickRate, 0.5);
    EXPECT_DOUBLE_EQ(a.Format("big_banner").fillRate, admob.Format("big_banner").fillRate);
    EXPECT_DOUBLE_EQ(a.Format("banner").fillRate, admob.Format("banner").fillRate);
    // A list replaces the one held.
    ASSERT_EQ(a.adapters.size(), 1u);
    EXPECT_EQ(a.adapters[0].name, "only");
    // The entry gives only a name; an adapter that does not say otherwise is ready.
    EXPECT_TRUE(a.adapters[0].ready);
    EXPECT_EQ(a.responseAdapter, admob.responseAdapter);
    EXPECT_DOUBLE_EQ(adsim::SimProfiles::Network("audience").Format("rewarded").fillRate,
                     audience.Format("rewarded").fillRate);
}

TEST_F(SimProfileTest, TheSameSeedReplaysTheSameDecisions) {
    auto draw = [] {
        adsim::NetworkProfile n;
        adsim::FormatProfile f;
        f.fillRate = 0.5;
        f.loadTime = {0, 10};
        f.showNoAnswer = 0.3;
        n.formats["interstitial"] = f;
        adsim::SimProfiles::Set("admob", n);
        // Seeding anew in each call puts both runs at the same point of the random sequence.
        adsim::SimProfiles::SetSeed(99);
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            auto l = adsim::PlanLoad("admob", "interstitial");
            auto s = adsim::PlanShow("admob", "interstitial");
            // Folds three decisions into one number: the delay, plus 1 for a fill, plus 2 for a
            // show that answers. A filled load after 4.25 s whose show answers gives 7.25.
            out.push_back(l.delay + l.fills + 2 * s.answers);
        }
        return out;
    };
    auto a = draw();
    auto b = draw();
    EXPECT_EQ(a, b);
    // Fifty equal numbers would satisfy the comparison above without any randomness, so at least
    // one must differ from the first.
    EXPECT_NE(std::count(a.begin(), a.end(), a[0]), static_cast<long>(a.size()));
}

TEST_F(SimProfileTest, TheShippedProfileLoadsWithoutErrors) {
    std::vector<std::string> errors;
    ASSERT_TRUE(adsim::SimProfiles::LoadShipped(&errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(adsim::SimProfiles::ShippedPath(),
              std::filesystem::path(POSEWALL_DEFAULT_ASSETS) / "Simulation" / "ads.json");
    EXPECT_LT(adsim::SimProfiles::Network("admob").Format("rewarded").fillRate, 1.0);
}

}  // namespace

// A run's count of loads and shows, and its journal, are its world's: a world beside it (a level
// check, a replay) neither reads nor moves them, and a new world counts from zero.
TEST_F(SimProfileTest, EachWorldCountsItsOwnLoadsAndShows) {
    // With an empty callback the shows are still journalled; nobody is told of them.
    adsim::OpenShowJournal({});
    (void)adsim::PlanLoad("admob", "interstitial");
    (void)adsim::PlanShow("admob", "interstitial");
    {
        engine::World beside;
        // The second world is current only until the block ends. The counts read afterwards are
        // the fixture's own again: one load, not three.
        engine::World::Scope in(beside);
        EXPECT_EQ(adsim::RunTally().loads, 0u);
        EXPECT_TRUE(adsim::ShowJournal().empty());
        (void)adsim::PlanLoad("admob", "interstitial");
        (void)adsim::PlanLoad("admob", "interstitial");
        EXPECT_EQ(adsim::RunTally().loads, 2u);
    }
    EXPECT_EQ(adsim::RunTally().loads, 1u);
    EXPECT_EQ(adsim::RunTally().shows, 1u);
    EXPECT_EQ(adsim::ShowJournal().size(), 1u);
}
