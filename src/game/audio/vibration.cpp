/*
 * Drives the phone's vibrator through calls over the Android bridge. Init fetches the Android
 * objects once into static members, and the timed, pattern and cancel calls depend on them.
 * Requests look up the bound services anew and return early when the device is not a phone; timed
 * and pattern vibrations then choose between the effect classes and the older calls by API level.
 */
#include "game/audio/vibration.h"

#include <stdexcept>
#include <string>

#include "engine/device_info.h"
#include "platform/services.h"

namespace melorix {
namespace {

using platform::AndroidArguments;
using platform::AndroidBridge;

constexpr int kEffectsFromApiLevel = 26;
// Android's own marker for the device's default strength; explicit amplitudes run from 1 to 255.
constexpr std::int32_t kDefaultAmplitude = -1;

const engine::DeviceInfo& device(const platform::Services& bound) {
    return bound.device != nullptr ? *bound.device : engine::deviceInfo();
}

// The bridge on a phone; throws when a phone has none.
AndroidBridge& bridgeOf(const platform::Services& bound) {
    if (bound.android == nullptr)
        throw std::runtime_error("Vibration: no Android bridge");
    return *bound.android;
}

const platform::AndroidObject& vibratorOrThrow() {
    if (!Vibration::vibrator)
        throw std::runtime_error("Vibration: no vibrator (Init has not run)");
    return Vibration::vibrator;
}

int versionOf(const platform::Services& bound) {
    // The resulting 0 lies below 26, so a phone whose version cannot be determined gets the older
    // calls.
    if (device(bound).platform != engine::PlatformKind::Android || bound.android == nullptr)
        return 0;
    return androidApiLevel(bound.android->operatingSystem());
}

}  // namespace

int androidApiLevel(std::string_view operatingSystem) {
    const auto at = operatingSystem.find("API-");
    if (at == std::string_view::npos)
        return 0;
    // Takes at most two characters after the four of "API-". Text ending right there gives an
    // empty view, not an exception, since the start may equal the length. "API-29" yields 29, and
    // "API-9 " yields 9 because the loop stops at the space.
    const std::string_view digits = operatingSystem.substr(at + 4, 2);
    int value = 0;
    std::size_t used = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        ++used;
    }
    return used == 0 ? 0 : value;
}

bool Vibration::IsOnPhone() {
    return device(*platform::services()).isPhone;
}

int Vibration::AndroidVersion() {
    return versionOf(*platform::services());
}

void Vibration::Init() {
    if (initialized)
        return;
    const auto bound = platform::services();
    if (device(*bound).isPhone) {
        AndroidBridge& bridge = bridgeOf(*bound);
        // The order matters: the class leads to the activity, and the activity supplies both the
        // vibrator and the context.
        kelvoPlayer = bridge.playerClass();
        currentActivity = bridge.getStaticObject(kelvoPlayer, "currentActivity");
        vibrator = bridge.call(currentActivity, "getSystemService", {std::string("vibrator")});
        context = bridge.call(currentActivity, "getApplicationContext", {});
        // The class does not exist on older Android, so it is looked up only where the effect
        // calls will use it.
        if (versionOf(*bound) >= kEffectsFromApiLevel)
            vibrationEffect = bridge.findClass("android.os.VibrationEffect");
    }
    // Set last, so an exception above leaves it false and the next Init() tries again.
    initialized = true;
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    const auto bound = platform::services();
    if (!device(*bound).isPhone)
        return;
    AndroidBridge& bridge = bridgeOf(*bound);
    const auto& target = vibratorOrThrow();
    if (versionOf(*bound) >= kEffectsFromApiLevel) {
        // The 64-bit duration and 32-bit amplitude match the long and int parameters of the
        // Android method.
        const auto effect =
            bridge.callStatic(vibrationEffect, "createOneShot", {milliseconds, kDefaultAmplitude});
        bridge.call(target, "vibrate", {effect});
    } else {
        bridge.call(target, "vibrate", {milliseconds});
    }
}

// With {0, 50, 50, 50} and -1, the phone starts at once, vibrates for 50 ms, rests for 50 ms,
// vibrates for another 50 ms and ends.
void Vibration::Vibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat) {
    const auto bound = platform::services();
    if (!device(*bound).isPhone)
        return;
    AndroidBridge& bridge = bridgeOf(*bound);
    const auto& target = vibratorOrThrow();
    if (versionOf(*bound) >= kEffectsFromApiLevel) {
        const auto effect = bridge.callStatic(vibrationEffect, "createWaveform", {pattern, repeat});
        bridge.call(target, "vibrate", {effect});
    } else {
        bridge.call(target, "vibrate", {pattern, repeat});
    }
}

void Vibration::Cancel() {
    const auto bound = platform::services();
    if (!device(*bound).isPhone)
        return;
    AndroidBridge& bridge = bridgeOf(*bound);
    bridge.call(vibratorOrThrow(), "cancel", {});
}

bool Vibration::HasVibrator() {
    const auto bound = platform::services();
    if (!device(*bound).isPhone)
        return false;
    AndroidBridge& bridge = bridgeOf(*bound);
    const auto contextClass = bridge.findClass("android.content.Context");
    const std::string service = bridge.getStaticString(contextClass, "VIBRATOR_SERVICE");
    // Uses the context stored by Init() and asks for the service afresh, so it does not go through
    // the stored vibrator.
    const auto systemService = bridge.call(context, "getSystemService", {service});
    return bridge.callBool(systemService, "hasVibrator", {});
}

void Vibration::Vibrate() {
    const auto bound = platform::services();
    if (!device(*bound).isPhone)
        return;
    // Needs only the bridge, so unlike the timed calls it works without a preceding Init().
    bridgeOf(*bound).vibrateDevice();
}

void Vibration::Reset() {
    kelvoPlayer = {};
    currentActivity = {};
    vibrator = {};
    context = {};
    vibrationEffect = {};
    // Clearing the flag along with the references makes the next Init() fetch them again; until
    // then the timed calls throw on a phone.
    initialized = false;
}

}  // namespace melorix
