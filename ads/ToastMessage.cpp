/*
 * Shows text as Android toasts in two steps: the caller's thread stores the text and posts a
 * runnable, which then builds the toast from the stored text and context. Init has to run first,
 * because without an activity the text is stored but nothing is posted.
 */
#include "ads/ToastMessage.h"

#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {
bool OnAndroid() {
    return engine::DeviceProfile::Current().platform == engine::PlatformKind::Android;
}
}  // namespace

ToastMessage& ToastMessage::Instance() {
    // The current world's: its activity and text go with the run.
    return engine::World::Current().Service<ToastMessage>();
}

void ToastMessage::Init() {
    if (!OnAndroid()) return;
    android_bridge::AndroidJavaClass player(android_bridge::kPlayerActivityClass);
    currentActivity = player.GetStatic<android_bridge::AndroidJavaObject>("currentActivity");
    // Without an activity there is nothing to ask for a context, so an empty object stands in.
    context = currentActivity.IsNull()
                  ? android_bridge::AndroidJavaObject()
                  : currentActivity.Call<android_bridge::AndroidJavaObject>("getApplicationContext");
}

void ToastMessage::showToastOnUiThread(std::string text) {
    if (!OnAndroid()) return;
    toastString = std::move(text);
    if (currentActivity.IsNull()) return;
    currentActivity.Call("runOnUiThread", android_bridge::AndroidJavaRunnable([this] { showToast(); }));
}

void ToastMessage::showToast() {
    // Written straight to the engine log: through Logger, with DEBUG on, this line would request
    // another toast from within each toast, without end.
    engine::Log::Info("ToastMessage: Running on UI thread");
    android_bridge::AndroidJavaClass toast("android.widget.Toast");
    android_bridge::AndroidJavaObject text("java.lang.String", toastString);
    auto made = toast.CallStatic<android_bridge::AndroidJavaObject>("makeText", context, text,
                                                                    toast.GetStatic<int32_t>("LENGTH_SHORT"));
    if (!made.IsNull()) made.Call("show");
}
