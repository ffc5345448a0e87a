/*
 * Stands in for the Java side of Android inside the process: class and member names are matched as
 * text and answered by small C++ objects. The functions in detail resolve static calls, static
 * fields and constructors to a JavaInstance, whose Call then compares the method name, fills the
 * result and returns false for a name it does not know. Toasts, vibrations and UI-thread runs are
 * noted in one shared Records object while records are being kept. That object and the plugin
 * class name are process-wide and have no lock.
 */
#include "sdk/android/AndroidJava.h"

#include "engine/core/BuildSettings.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "sdk/common/Records.h"

namespace android_bridge {
// Declared ahead because pluginClass, inside the unnamed namespace, needs it before its
// definition.
std::string VibratorPluginClass();
namespace {
// Created on first use, so it is ready even if code in another file asks for it during static
// initialisation.
Records& records() {
    static Records r;
    return r;
}
// Empty means that no name was set and the build setting decides.
std::string& explicitPluginClass() {
    static std::string name;
    return name;
}
// Looked up afresh on each call, so a changed setting also shows in the ClassName of plugin
// objects made earlier.
std::string pluginClass() {
    return VibratorPluginClass();
}

// Gives an argument as text: a string as it is, an object through ToText, an object without an
// instance as "null". Other kinds, numbers included, give an empty text.
std::string Text(const JavaValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* o = std::get_if<AndroidJavaObject>(&v))
        return o->instance() ? o->instance()->ToText() : "null";
    return {};
}

// Overrides ToText so that Text can unwrap it: a toast can be given either a plain string or a
// java.lang.String object.
class StringInstance final : public JavaInstance {
public:
    explicit StringInstance(std::string s) : m_text(std::move(s)) {}
    std::string ClassName() const override { return "java.lang.String"; }
    std::string ToText() const override { return m_text; }
    bool Call(std::string_view method, const JavaArgs&, JavaValue& out) override {
        if (method == "toString")
            out = m_text;
        else if (method == "length")
            out = static_cast<int32_t>(m_text.size());
        else
            return false;
        return true;
    }

private:
    std::string m_text;
};

class LocaleInstance final : public JavaInstance {
public:
    std::string ClassName() const override { return "java.util.Locale"; }
    bool Call(std::string_view method, const JavaArgs&, JavaValue& out) override {
        // Read on each call, so a Locale object already held follows a change of the current
        // profile. Language "en" and region "US" give "en_US" from toString.
        const engine::DeviceProfile& d = engine::DeviceProfile::Current();
        if (method == "getCountry")
            out = d.region;
        else if (method == "getLanguage")
            out = d.language;
        else if (method == "toString")
            out = d.language + "_" + d.region;
        else
            return false;
        return true;
    }
};

class ContextInstance final : public JavaInstance {
public:
    std::string ClassName() const override { return "android.content.Context"; }
    bool Call(std::string_view method, const JavaArgs&, JavaValue& out) override {
        if (method != "getPackageName") return false;
        out = std::string("com.posewall.game");
        return true;
    }
};

class ActivityInstance final : public JavaInstance {
public:
    std::string ClassName() const override { return std::string(kPlayerActivityClass); }
    bool Call(std::string_view method, const JavaArgs& args, JavaValue& out) override {
        if (method == "getApplicationContext") {
            // A new object each time; the context has no state, so one is as good as another.
            out = AndroidJavaObject(std::make_shared<ContextInstance>());
            return true;
        }
        // The run is recorded before the runnable starts, so with nested calls the outer one comes
        // first. A missing, mistyped or empty runnable is passed over, and the call still counts
        // as handled.
        if (method == "runOnUiThread") {
            // There is no second thread here: the runnable runs at once, on the caller's thread.
            if (sdk_common::KeepingRecords()) records().uiThreadRuns.push_back(ClassName());
            if (!args.empty())
                if (const auto* r = std::get_if<AndroidJavaRunnable>(&args[0]); r && *r) (*r)();
            return true;
        }
        return false;
    }
};

// makeText only creates this object; nothing is logged or recorded until show is called, and each
// further show counts again.
class ToastInstance final : public JavaInstance {
public:
    explicit ToastInstance(std::string text) : m_text(std::move(text)) {}
    std::string ClassName() const override { return "android.widget.Toast"; }
    bool Call(std::string_view method, const JavaArgs&, JavaValue&) override {
        if (method != "show") return false;
        engine::Log::Info("Toast: " + m_text);
        if (sdk_common::KeepingRecords()) records().toasts.push_back(m_text);
        return true;
    }

private:
    std::string m_text;
};

class VibratorPluginInstance final : public JavaInstance {
public:
    explicit VibratorPluginInstance(std::string objectName) : m_objectName(std::move(objectName)) {}
    std::string ClassName() const override { return pluginClass(); }
    bool Call(std::string_view method, const JavaArgs& args, JavaValue&) override {
        if (method != "SetVibrator") return false;
        // Arguments that are missing or of another type keep these defaults, an empty pattern and
        // repeat 0. The pattern must be a vector of int64_t and repeat an int32_t; other integer
        // types are not converted.
        VibrationCall call{m_objectName, {}, 0};
        if (args.size() >= 1)
            if (const auto* p = std::get_if<std::vector<int64_t>>(&args[0])) call.pattern = *p;
        if (args.size() >= 2)
            if (const auto* r = std::get_if<int32_t>(&args[1])) call.repeat = *r;
        if (sdk_common::KeepingRecords()) records().vibrations.push_back(std::move(call));
        return true;
    }

private:
    std::string m_objectName;
};

// One activity for the whole run, so repeated reads of currentActivity give the same object.
const std::shared_ptr<ActivityInstance>& Activity() {
    static auto a = std::make_shared<ActivityInstance>();
    return a;
}
}  // namespace

// A live reference: it sees later entries, and it stays valid over ClearRecorded, which assigns
// new contents to the same object. References to single entries do not survive that.
Records& Recorded() {
    return records();
}
void ClearRecorded() {
    records() = Records{};
}

// Passing an empty name goes back to the class named in the build settings.
void SetVibratorPluginClass(std::string className) {
    explicitPluginClass() = std::move(className);
}
std::string VibratorPluginClass() {
    if (!explicitPluginClass().empty()) return explicitPluginClass();
    return engine::BuildSettings::Current().GetString("android.vibrator_plugin_class");
}

// Does nothing off Android. The count rises whether or not records are being kept.
void DeviceVibrate() {
    if (detail::IsAndroid()) ++records().deviceVibrations;
}

std::string AndroidJavaObject::ClassName() const {
    return m_instance ? m_instance->ClassName() : "null";
}

// A failure is logged and not thrown. m_valid is set here only after both the platform and the
// class name have passed.
AndroidJavaClass::AndroidJavaClass(std::string_view className) : m_name(className) {
    if (!detail::IsAndroid()) {
        engine::Log::Error("AndroidJavaClass: no Android classes on this device ('" + m_name + "')");
        return;
    }
    if (!detail::ClassExists(m_name)) {
        engine::Log::Error("AndroidJavaClass: class not found: " + m_name);
        return;
    }
    m_valid = true;
}

namespace detail {

bool IsAndroid() {
    return engine::DeviceProfile::Current().platform == engine::PlatformKind::Android;
}

// A class that CallStatic or GetStatic is to answer for must be listed here as well, or
// AndroidJavaClass reports it as not found. Context is absent because it is reached through the
// activity. The empty test keeps an unset plugin name from making "" a valid class.
bool ClassExists(std::string_view cls) {
    return cls == "java.util.Locale" || cls == "android.widget.Toast" || cls == kPlayerActivityClass ||
           cls == "java.lang.String" || (!pluginClass().empty() && cls == pluginClass());
}

// False means that the class has no such static method, and out is then untouched. The platform is
// not checked here, unlike in Construct.
bool CallStatic(const std::string& cls, std::string_view method, const JavaArgs& args, JavaValue& out) {
    if (cls == "java.util.Locale" && method == "getDefault") {
        out = AndroidJavaObject(std::make_shared<LocaleInstance>());
        return true;
    }
    if (cls == "android.widget.Toast" && method == "makeText") {
        // The text is the second argument, after the context; a duration, if given, is ignored.
        // With fewer than two arguments the toast is empty.
        out = AndroidJavaObject(
            std::make_shared<ToastInstance>(args.size() >= 2 ? Text(args[1]) : std::string()));
        return true;
    }
    if (!pluginClass().empty() && cls == pluginClass() && method == "GetInstance") {
        // Each GetInstance makes a new object. The first argument becomes its object name, which
        // is copied into each vibration it records.
        out = AndroidJavaObject(
            std::make_shared<VibratorPluginInstance>(args.empty() ? std::string() : Text(args[0])));
        return true;
    }
    return false;
}

bool GetStatic(const std::string& cls, std::string_view field, JavaValue& out) {
    if (cls == kPlayerActivityClass && field == "currentActivity") {
        out = AndroidJavaObject(Activity());
        return true;
    }
    if (cls == "android.widget.Toast" && (field == "LENGTH_SHORT" || field == "LENGTH_LONG")) {
        // The same values as Android's own constants: 0 for short, 1 for long.
        out = static_cast<int32_t>(field == "LENGTH_SHORT" ? 0 : 1);
        return true;
    }
    return false;
}

// Strings are the one class that can be constructed; the others come from static calls or fields.
// A null result has already been logged.
std::shared_ptr<JavaInstance> Construct(std::string_view cls, const JavaArgs& args) {
    if (!IsAndroid()) {
        engine::Log::Error("AndroidJavaObject: no Android classes on this device ('" + std::string(cls) +
                           "')");
        return nullptr;
    }
    if (cls == "java.lang.String")
        return std::make_shared<StringInstance>(args.empty() ? std::string() : Text(args[0]));
    engine::Log::Error("AndroidJavaObject: cannot construct " + std::string(cls));
    return nullptr;
}

// Like WrongType, this only logs and returns, so the caller still has to supply a result of its
// own.
void Missing(std::string_view what, std::string_view owner, std::string_view name) {
    engine::Log::Error("AndroidJava: no " + std::string(what) + " '" + std::string(name) + "' on " +
                       std::string(owner));
}

void WrongType(std::string_view owner, std::string_view name) {
    engine::Log::Error("AndroidJava: '" + std::string(name) + "' of " + std::string(owner) +
                       " returned another type than asked for");
}

}  // namespace detail
}  // namespace android_bridge
