#pragma once
// Debug output of the ad layer as Android toasts (the only ad code that runs on the Android UI
// thread). Off Android both operations do nothing.
#include <string>

class ToastMessage {
public:
    static ToastMessage& Instance();

    // Takes the player activity and its application context.
    void Init();
    void showToastOnUiThread(std::string toastString);

    std::string toastString;

private:
    void showToast();
    bool m_ready = false;
};
