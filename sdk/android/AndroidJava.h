#pragma once
// A local stand-in for the engine's bridge to Android classes, for the Android device profile.
// Classes and methods are named by string as Java names them; a handful of classes are simulated
// (the default locale, toasts, the player activity, the app's vibrator plug-in, java.lang.String).
// An unknown class or method, a call off Android, or a result of the wrong type is a logged error
// and a default value, never a crash. What the simulated classes were asked is recorded.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace android_bridge {

class JavaInstance;

// A reference to a simulated Java object; a default one is Java null.
class AndroidJavaObject {
public:
    AndroidJavaObject() = default;
    explicit AndroidJavaObject(std::shared_ptr<JavaInstance> instance) : m_instance(std::move(instance)) {}
    // Constructs an object of the class with the given arguments (java.lang.String takes a string).
    template <class... A>
    explicit AndroidJavaObject(std::string_view className, A&&... args);

    template <class R = void, class... A>
    R Call(std::string_view method, A&&... args) const;
    template <class R>
    R Get(std::string_view field) const;

    bool IsNull() const { return !m_instance; }
    explicit operator bool() const { return !IsNull(); }
    std::string ClassName() const;
    const std::shared_ptr<JavaInstance>& instance() const { return m_instance; }

private:
    std::shared_ptr<JavaInstance> m_instance;
};

// A callable handed to Java as a java.lang.Runnable.
using AndroidJavaRunnable = std::function<void()>;

using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, std::string,
                               std::vector<int64_t>, AndroidJavaObject, AndroidJavaRunnable>;
using JavaArgs = std::vector<JavaValue>;

class JavaInstance {
public:
    virtual ~JavaInstance() = default;
    virtual std::string ClassName() const = 0;
    // False when the object has no such method (or field).
    virtual bool Call(std::string_view method, const JavaArgs& args, JavaValue& result) = 0;
    virtual bool Get(std::string_view /*field*/, JavaValue& /*result*/) { return false; }
    // Text of the object (java.lang.String's content; otherwise the class name).
    virtual std::string ToText() const { return ClassName(); }
};

// A class by its fully qualified name.
class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string_view className);

    template <class R = void, class... A>
    R CallStatic(std::string_view method, A&&... args) const;
    template <class R>
    R GetStatic(std::string_view field) const;

    // False when the class is unknown or the device is not Android (already logged).
    bool IsValid() const { return m_valid; }
    const std::string& ClassName() const { return m_name; }

private:
    std::string m_name;
    bool m_valid = false;
};

// What the simulated classes were asked, oldest first, while the stand-ins keep records
// (sdk_common::KeepRecords).
struct VibrationCall {
    std::string objectName;        // the name given to GetInstance
    std::vector<int64_t> pattern;  // {time, amplitude}
    int32_t repeat = 0;
};
struct Records {
    std::vector<VibrationCall> vibrations;
    int deviceVibrations = 0;
    std::vector<std::string> toasts;
    std::vector<std::string> uiThreadRuns;  // class names of the activities asked to run a runnable
};
Records& Recorded();
void ClearRecorded();

// The fully qualified name under which the app's vibrator plug-in answers: the build setting
// "android.vibrator_plugin_class" unless a test set another; empty means no plug-in class exists.
void SetVibratorPluginClass(std::string className);
std::string VibratorPluginClass();
// The simulated player activity class, whose static field "currentActivity" is the activity.
inline constexpr std::string_view kPlayerActivityClass = "com.posewall.player.PlayerActivity";

// The platform's plain vibration (the engine's standard device vibration); recorded on Android,
// ignored elsewhere.
void DeviceVibrate();

namespace detail {
bool CallStatic(const std::string& cls, std::string_view method, const JavaArgs& args, JavaValue& out);
bool GetStatic(const std::string& cls, std::string_view field, JavaValue& out);
std::shared_ptr<JavaInstance> Construct(std::string_view cls, const JavaArgs& args);
bool IsAndroid();
bool ClassExists(std::string_view cls);
void Missing(std::string_view what, std::string_view owner, std::string_view name);
void WrongType(std::string_view owner, std::string_view name);

template <class R>
R As(const JavaValue& v, std::string_view owner, std::string_view name) {
    if constexpr (std::is_void_v<R>) {
        return;
    } else {
        if (const R* r = std::get_if<R>(&v)) return *r;
        if (!std::holds_alternative<std::monostate>(v)) WrongType(owner, name);
        return R{};
    }
}
template <class T>
JavaValue ToValue(T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*> ||
                  std::is_same_v<D, std::string_view>)
        return JavaValue(std::string(v));
    else if constexpr (std::is_same_v<D, long> || std::is_same_v<D, long long>)
        return JavaValue(static_cast<int64_t>(v));
    else if constexpr (std::is_same_v<D, double>)
        return JavaValue(static_cast<float>(v));
    else if constexpr (std::is_array_v<std::remove_reference_t<T>>)
        return JavaValue(std::string(v));
    else
        return JavaValue(std::forward<T>(v));
}
}  // namespace detail

template <class... A>
AndroidJavaObject::AndroidJavaObject(std::string_view className, A&&... args)
    : m_instance(detail::Construct(className, JavaArgs{detail::ToValue(std::forward<A>(args))...})) {}

template <class R, class... A>
R AndroidJavaObject::Call(std::string_view method, A&&... args) const {
    JavaValue out;
    if (!m_instance) {
        detail::Missing("object", "null", method);
        return detail::As<R>(out, "null", method);
    }
    if (!m_instance->Call(method, JavaArgs{detail::ToValue(std::forward<A>(args))...}, out))
        detail::Missing("method", m_instance->ClassName(), method);
    return detail::As<R>(out, m_instance->ClassName(), method);
}

template <class R>
R AndroidJavaObject::Get(std::string_view field) const {
    JavaValue out;
    if (!m_instance || !m_instance->Get(field, out)) detail::Missing("field", ClassName(), field);
    return detail::As<R>(out, ClassName(), field);
}

template <class R, class... A>
R AndroidJavaClass::CallStatic(std::string_view method, A&&... args) const {
    JavaValue out;
    if (m_valid &&
        !detail::CallStatic(m_name, method, JavaArgs{detail::ToValue(std::forward<A>(args))...}, out))
        detail::Missing("static method", m_name, method);
    return detail::As<R>(out, m_name, method);
}

template <class R>
R AndroidJavaClass::GetStatic(std::string_view field) const {
    JavaValue out;
    if (m_valid && !detail::GetStatic(m_name, field, out)) detail::Missing("static field", m_name, field);
    return detail::As<R>(out, m_name, field);
}

}  // namespace android_bridge
