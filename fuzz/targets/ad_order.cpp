// Ad order strings ("a2,f1,u"): every piece that names a network the manager runs gives one slot
// of that network, with a unit index of 0 or more, and the order written back from the slots reads as
// the same slots.
#include <cctype>
#include <string>

#include "ads/AdBase.h"
#include "ads/Ads.h"
#include "ads/AdsSettings.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzSupport.h"

namespace {
// Built on the first call and reused for every later input, so the slots of the previous input
// remain until ParseCfg runs again.
Ads* Manager() {
    static Ads* ads = [] {
        fuzz::SharedWorld();
        // A failed load is only logged; the adapter check below decides whether the run can go on.
        if (std::string error = engine::BuildSettings::Current().Load(engine::BuildSettings::DefaultPath());
            !error.empty())
            engine::Log::Error(error);
        engine::GameObject* go = engine::GameObject::Create("Ads");
        Ads* a;
        {
            engine::BuildScope scope;
            a = go->AddComponent<Ads>();
            a->adDisabled.clear();
            a->bannerDisabled.clear();
        }
        // The world must run before the adapters are counted.
        fuzz::SharedWorld().RunSeconds(1);
        fuzz::Require(a->Adapters().size() == 3, "the manager runs the three networks");
        return a;
    }();
    return ads;
}

char Letter(Advertiser a) {
    switch (a) {
        case Advertiser::AdMob:
            return 'a';
        case Advertiser::FBAd:
            return 'f';
        case Advertiser::UnityAd:
            return 'u';
    }
    // Fail does not return, so no value is needed here.
    fuzz::Fail("a slot of a network the order cannot name");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Ads* ads = Manager();
    const std::string text(fuzz::Text(data, size));
    ads->ParseCfg(text);
    // Held as a separate list, because the second ParseCfg below replaces what the manager parsed.
    const AdList slots = ads->ParsedSlots();

    size_t named = 0;
    size_t start = 0;
    // Counts the expected slots independently of the parser. Empty pieces are visited too:
    // "a2,,x,F1" has four pieces, of which two name a network.
    while (true) {
        size_t comma = text.find(',', start);
        const std::string piece =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // tolower is undefined for negative values other than EOF, hence the unsigned char cast
        // for bytes above 127.
        const char c =
            piece.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(piece[0])));
        named += c == 'a' || c == 'f' || c == 'u';
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    fuzz::Require(slots.size() == named, "one slot per piece that names a network");

    std::string written;
    for (const AdShow& s : slots) {
        fuzz::Require(s.AdBase != nullptr && ads->FindAdapter(s.AdBase->Advertiser()) == s.AdBase,
                      "a slot's network is one the manager runs");
        fuzz::Require(s.IdIdx >= 0, "unit indexes are 0 or more");
        if (!written.empty()) written += ',';
        // The text counts units from 1 and the slot from 0: an AdMob slot with index 1 is written
        // "a2". Widening to 64 bits first keeps the addition from overflowing at the largest int.
        written += Letter(s.AdBase->Advertiser()) + std::to_string(int64_t{s.IdIdx} + 1);
    }
    // With no slots the text is empty and must parse to no slots again.
    ads->ParseCfg(written);
    const AdList back = ads->ParsedSlots();
    // Must come before the loop, which uses back's length to index slots.
    fuzz::Require(back.size() == slots.size(), "as many slots read back");
    for (size_t i = 0; i < back.size(); ++i)
        fuzz::Require(back[i].AdBase == slots[i].AdBase && back[i].IdIdx == slots[i].IdIdx,
                      "each slot reads back as itself");
    return 0;
}
