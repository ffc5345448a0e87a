#pragma once
// Daily local reminders on Android: at every start of the app it reports an opening from one of
// its notifications, cancels everything scheduled before and schedules one reminder per message,
// the first for 02:00 on the day after the current UTC+8 date, each repeating daily (a reminder
// scheduled again as it was keeps its id).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/WorldInstance.h"

class MobileNotifications : public engine::Behaviour {
public:
    struct MessageContent {
        std::string Title;
        std::string Text;
        bool operator==(const MessageContent&) const = default;
    };

    static inline engine::WorldInstance<MobileNotifications> Instance;
    // Messages set on the component; when empty, the built-in list is used (and stored here).
    std::vector<MessageContent> Messages;
    static constexpr const char* LastLoginTime = "LastLoginTime";

    std::vector<MessageContent>& GetMessages();
    static const std::vector<MessageContent>& BuiltInMessages();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
