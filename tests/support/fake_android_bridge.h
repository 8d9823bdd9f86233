/*
 * Turns bridge calls into text by giving each class and object a number and looking its name up
 * again when it is used. The make functions store the name under a new id, later calls resolve
 * that id through className or objectName, and describe renders the arguments. Handles must come
 * from the same bridge instance that receives them. Nothing is locked, so calls from several
 * threads need outside ordering. A helper at the end builds matching device information.
 */
#pragma once
// An Android bridge that records every call as a line of text and reports an API level in its
// operating-system description. Objects get names after the call that made them ("activity",
// "vibrator", "context", "effect", "vibratorService"), so a line reads like the Java call:
//   vibrator.vibrate(effect)   VibrationEffect.createOneShot(50L, -1)
// A call on no object throws, as the Java side does.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/device_info.h"
#include "platform/android_bridge.h"

namespace testsupport {

class RecordingAndroidBridge final : public platform::AndroidBridge {
  public:
    // The vibrator flag changes only what callBool answers; the service objects are handed out
    // either way.
    explicit RecordingAndroidBridge(int apiLevel = 29, bool hasVibrator = true)
        : apiLevel_(apiLevel), hasVibrator_(hasVibrator) {}

    // The description a phone of this API level reports (none below 1).
    std::string operatingSystem() const override {
        // Level 29 gives "Android OS 9 / API-29 (PKQ1/test)"; only the number after "API-" varies.
        // This query isn't recorded in calls.
        return apiLevel_ > 0 ? "Android OS 9 / API-" + std::to_string(apiLevel_) + " (PKQ1/test)"
                             : "iOS 17.2";
    }
    platform::AndroidClass playerClass() override {
        calls.push_back("playerClass");
        return makeClass("KelvoPlayer");
    }
    platform::AndroidClass findClass(const std::string& name) override {
        calls.push_back("findClass " + name);
        // The record keeps the full name, while later lines use the part after the last dot:
        // "android.os.VibrationEffect" becomes "VibrationEffect". A name without a dot is kept
        // whole.
        const auto dot = name.rfind('.');
        return makeClass(dot == std::string::npos ? name : name.substr(dot + 1));
    }
    platform::AndroidObject getStaticObject(const platform::AndroidClass& owner,
                                            const std::string& field) override {
        // The owner is resolved before anything is appended, so an unknown class throws and leaves
        // no line.
        calls.push_back(className(owner) + "." + field);
        return makeObject(field == "currentActivity" ? "activity" : field);
    }
    std::string getStaticString(const platform::AndroidClass& owner,
                                const std::string& field) override {
        calls.push_back(className(owner) + "." + field);
        // Fields other than VIBRATOR_SERVICE answer with their own name.
        return field == "VIBRATOR_SERVICE" ? "vibrator" : field;
    }
    platform::AndroidObject callStatic(const platform::AndroidClass& owner,
                                       const std::string& method,
                                       const platform::AndroidArguments& arguments) override {
        calls.push_back(className(owner) + "." + method + "(" + describe(arguments) + ")");
        // Every static call yields an object named "effect", whatever the method; the recorded
        // line tells them apart.
        return makeObject("effect");
    }
    platform::AndroidObject call(const platform::AndroidObject& target, const std::string& method,
                                 const platform::AndroidArguments& arguments) override {
        const std::string on = objectName(target);
        calls.push_back(on + "." + method + "(" + describe(arguments) + ")");
        // The name shows which route was taken: asking the activity gives "vibrator", while asking
        // the context from getApplicationContext gives "vibratorService".
        if (method == "getSystemService")
            return makeObject(on == "activity" ? "vibrator" : "vibratorService");
        if (method == "getApplicationContext")
            return makeObject("context");
        return {};
    }
    bool callBool(const platform::AndroidObject& target, const std::string& method,
                  const platform::AndroidArguments& arguments) override {
        calls.push_back(objectName(target) + "." + method + "(" + describe(arguments) + ")");
        // The same answer for every method name, so a new boolean query would also get the
        // vibrator flag.
        return hasVibrator_;
    }
    void vibrateDevice() override { calls.push_back("vibrateDevice"); }

    std::vector<std::string> calls;

  private:
    platform::AndroidClass makeClass(const std::string& name) {
        // Classes and objects share one counter, raised before use: ids start at 1, and a class id
        // is never found among the objects. Asking for the same name twice gives two ids.
        classes_[++next_] = name;
        return {next_};
    }
    platform::AndroidObject makeObject(const std::string& name) {
        objects_[++next_] = name;
        return {next_};
    }
    std::string className(const platform::AndroidClass& c) const {
        const auto found = classes_.find(c.id);
        if (found == classes_.end())
            throw std::runtime_error("no such class");
        return found->second;
    }
    std::string objectName(const platform::AndroidObject& o) const {
        const auto found = objects_.find(o.id);
        // Thrown while the line is still being built, so the failed call isn't recorded.
        if (found == objects_.end())
            throw std::runtime_error("call on a null object");
        return found->second;
    }
    std::string describe(const platform::AndroidArguments& arguments) const {
        std::string out;
        for (const auto& argument : arguments) {
            if (!out.empty())
                out += ", ";
            // The suffix keeps the Java types apart: a 64-bit 50 reads "50L", a 32-bit 50 reads
            // "50".
            if (const auto* l = std::get_if<std::int64_t>(&argument)) {
                out += std::to_string(*l) + "L";
            } else if (const auto* i = std::get_if<std::int32_t>(&argument)) {
                out += std::to_string(*i);
            } else if (const auto* a = std::get_if<std::vector<std::int64_t>>(&argument)) {
                out += "[";
                // Array elements are joined by a comma without a space, unlike arguments: 0 and
                // 100 give "[0L,100L]".
                for (std::size_t k = 0; k < a->size(); ++k)
                    out += (k ? "," : "") + std::to_string((*a)[k]) + "L";
                out += "]";
            } else if (const auto* s = std::get_if<std::string>(&argument)) {
                out += "\"" + *s + "\"";
            } else {
                // The last alternative is assumed, so a type added to the variant needs its own
                // branch above or std::get throws.
                const auto& o = std::get<platform::AndroidObject>(argument);
                // A null argument is printed, whereas a null target throws; a non-null object with
                // an unknown id throws here too.
                out += o ? objectName(o) : "null";
            }
        }
        return out;
    }

    int apiLevel_;
    bool hasVibrator_;
    std::uint64_t next_ = 0;
    std::map<std::uint64_t, std::string> classes_;
    std::map<std::uint64_t, std::string> objects_;
};

// A phone of the given platform as the engine reports it.
inline engine::DeviceInfo phone(engine::PlatformKind platform = engine::PlatformKind::Android) {
    engine::DeviceInfo device;
    device.platform = platform;
    // Phone and handheld are set for any platform passed in; fields not named here keep the
    // defaults of DeviceInfo.
    device.isPhone = true;
    device.deviceKind = engine::DeviceKind::Handheld;
    return device;
}

}  // namespace testsupport
