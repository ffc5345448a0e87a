#pragma once
// Asks the attribution service once per installation for the deferred deep link that brought the
// player, logs and reports what it learns, and starts attribution tracking only for installs that
// came from a TikTok or Kwai for Business link.
#include <string>

#include "engine/core/Component.h"
#include "foundation/AttrValue.h"
#include "sdk/attribution/AttributionService.h"

class TenjinScript : public engine::Behaviour {
public:
    // True once the deep-link request has been made on this installation.
    BoolAttrValue TenjinHasConnected{"TenjinHasConnected", false};

    // The callback given to the attribution service.
    void DeferredDeeplinkCallback(const attribution::DeeplinkData& data);

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    void TenjinConnectCheck();
    void TenjinConnect();

    // A setting of the build ("attribution.api_key"); never logged.
    std::string m_apiKey;
};
