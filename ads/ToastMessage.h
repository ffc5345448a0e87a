#pragma once
// Debug output of the ad layer as Android toasts (the only ad code that runs on the Android UI
// thread). Off Android both operations do nothing.
#include <string>

#include "sdk/android/AndroidJava.h"

class ToastMessage {
public:
    static ToastMessage& Instance();

    // Takes the player activity and its application context.
    void Init();
    void showToastOnUiThread(std::string toastString);

    std::string toastString;
    android_bridge::AndroidJavaObject currentActivity;
    android_bridge::AndroidJavaObject context;

private:
    // Runs on the Android UI thread; reads only toastString and context.
    void showToast();
};
