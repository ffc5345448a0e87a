#include "ads/ToastMessage.h"

#include "engine/core/DeviceProfile.h"

ToastMessage& ToastMessage::Instance() {
    static ToastMessage t;
    return t;
}

void ToastMessage::Init() {
    if (engine::DeviceProfile::Current().platform != engine::PlatformKind::Android) return;
    m_ready = true;
}

void ToastMessage::showToastOnUiThread(std::string text) {
    if (engine::DeviceProfile::Current().platform != engine::PlatformKind::Android) return;
    toastString = std::move(text);
    if (m_ready) showToast();
}

void ToastMessage::showToast() {}
