#pragma once
// Relays clip events to listeners bound by the layout. Clip events name one of the four methods;
// each raises its event, when the layout gave that event.
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/AnimationEvents.h"
#include "engine/core/Component.h"
#include "foundation/Multicast.h"

class AnimationEvent : public engine::Behaviour, public engine::IAnimationEventReceiver {
public:
    using MsgId = Multicast<int>;
    using Msg = Multicast<const std::string&>;

    std::unique_ptr<MsgId> onAnimEvent;
    std::unique_ptr<Multicast<>> onAnimFinished;
    std::unique_ptr<MsgId> onAnimFinishedMsgid;
    std::unique_ptr<Msg> onAnimFinishedMsg;

    void OnAnimEvent(int msg);
    void OnAnimFinished();
    void OnAnimFinishedMsgid(int msgid);
    void OnAnimFinishedMsg(const std::string& msg);

    void OnAnimationEvent(const engine::AnimationEventInfo& info) override;
};
