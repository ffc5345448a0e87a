#pragma once
// Seeded behaviour of the simulated ad networks, per network and ad format: how often a load
// fills, how long it takes, what the viewer does with a shown ad, and which faults of a real
// network are mixed in. Read from assets "Simulation/ads.json"; another file given to a run is read
// over it. When the shipped file cannot be used, the defaults below apply and an error says so.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"

namespace adsim {

struct Range {
    double min = 0.0, max = 0.0;
};

struct FormatProfile {
    double fillRate = 1.0;     // chance that a load delivers an ad
    Range loadTime{0.5, 1.5};  // seconds from load to its answer
    Range viewTime{2.0, 6.0};  // seconds an ad stays on screen
    double watchToEnd = 1.0;   // viewer outcomes, weights normalised over the three
    double closeEarly = 0.0;
    double showFails = 0.0;
    double clickRate = 0.0;  // chance that the viewer taps the ad
    // Faults: an answer that never comes, an event delivered twice, events in an unusual order.
    double loadNoAnswer = 0.0;
    double showNoAnswer = 0.0;
    double duplicate = 0.0;
    double reorder = 0.0;
};

struct MediationAdapter {
    std::string name;
    bool ready = true;
};

struct NetworkProfile {
    bool supported = true;
    double initDelay = 0.5;
    std::vector<MediationAdapter> adapters;
    // Class name of the mediation adapter that serves the ads (response information).
    std::string responseAdapter;
    std::map<std::string, FormatProfile, std::less<>> formats;

    const FormatProfile& Format(std::string_view format) const;
};

// What a shown ad does, drawn once at show time.
enum class ViewerOutcome : int { WatchToEnd = 0, CloseEarly = 1, ShowFails = 2 };

// One network's seeded decisions for one format.
class Dice {
public:
    Dice(uint32_t seed) : m_rng(seed) {}
    bool Chance(double p);
    double In(Range r);
    ViewerOutcome Viewer(const FormatProfile& f);

private:
    engine::RandomGenerator m_rng;
};

class SimProfiles {
public:
    // The profile of a network ("admob", "audience", "unityads"); loads the asset file on first use.
    static const NetworkProfile& Network(std::string_view name);
    // The seeded dice of a network's format; the same seed gives the same run.
    static Dice& DiceFor(std::string_view network, std::string_view format);

    // Reads a document over the profiles held (the shipped ones unless changed): the networks,
    // formats and members it names replace theirs, the rest stay. A document with an unknown key or
    // a malformed member changes nothing; its problems are appended to errors and false returned.
    static bool Load(const nlohmann::json& doc, std::vector<std::string>* errors = nullptr);
    static bool LoadFile(const std::filesystem::path& path, std::vector<std::string>* errors = nullptr);
    // Back to the built-in values, then the shipped file over them. Same contract.
    static bool LoadShipped(std::vector<std::string>* errors = nullptr);
    // assets "Simulation/ads.json"
    static std::filesystem::path ShippedPath();
    // Tests and tools set a profile directly.
    static void Set(std::string_view network, NetworkProfile profile);
    static void SetSeed(uint32_t seed);
    static uint32_t Seed();
};

}  // namespace adsim
