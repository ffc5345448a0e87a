/*
 * Picks a method by comparing the clip event's function name with four fixed strings and hands on
 * its int or string parameter. A name that matches none is dropped silently, and so is a call
 * whose event pointer is null.
 */
#include "foundation/AnimationEvent.h"

void AnimationEvent::OnAnimEvent(int msg) {
    if (onAnimEvent) onAnimEvent->Invoke(msg);
}
void AnimationEvent::OnAnimFinished() {
    if (onAnimFinished) onAnimFinished->Invoke();
}
void AnimationEvent::OnAnimFinishedMsgid(int msgid) {
    if (onAnimFinishedMsgid) onAnimFinishedMsgid->Invoke(msgid);
}
void AnimationEvent::OnAnimFinishedMsg(const std::string& msg) {
    if (onAnimFinishedMsg) onAnimFinishedMsg->Invoke(msg);
}

void AnimationEvent::OnAnimationEvent(const engine::AnimationEventInfo& info) {
    if (info.functionName == "OnAnimEvent")
        OnAnimEvent(info.intParameter);
    else if (info.functionName == "OnAnimFinished")
        OnAnimFinished();
    else if (info.functionName == "OnAnimFinishedMsgid")
        OnAnimFinishedMsgid(info.intParameter);
    else if (info.functionName == "OnAnimFinishedMsg")
        OnAnimFinishedMsg(std::string(info.stringParameter));
}
