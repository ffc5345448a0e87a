#pragma once
// Keeps a bottom banner requested for the whole run: 3 s after start when ads are allowed, again
// 1 s after every failed waterfall, and a replacement every 40 s for the one network whose banner
// rotates.
#include "ads/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/WorldInstance.h"

class BannerAd : public engine::Behaviour {
public:
    static inline engine::WorldInstance<BannerAd> Instance;

    void Require();
    void Callback(bool succ, bool reward, Advertiser ad);
    void RefreshUnityBanner();
    void SetCanShow(bool canShow) { m_canShow = canShow; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool m_canShow = true;
    bool m_live = false;
};
