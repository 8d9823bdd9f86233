#pragma once
// Makes the phone vibrate through the Android vibrator service, over the engine's Android
// bridge (services().android): the effect-based calls on API level 26 and later, the older
// duration and pattern calls before that. Off a phone (the device is not reported as one)
// every operation does nothing and HasVibrator() is false, without touching the bridge.
//
// Patterns are durations in milliseconds, read as alternating off and on times starting with
// off; a repeat index of -1 plays the pattern once.
//
// Failures. Vibration catches nothing: a vibration asked for before Init() on a phone finds no
// vibrator and throws std::runtime_error, as does a phone with no bridge bound or any failing
// Android call. The game's callers catch and carry on without vibrating.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/android_bridge.h"

namespace melorix {

class Vibration {
  public:
    static inline platform::AndroidClass kelvoPlayer{};
    static inline platform::AndroidObject currentActivity{};
    static inline platform::AndroidObject vibrator{};
    static inline platform::AndroidObject context{};
    static inline platform::AndroidClass vibrationEffect{};  // API level 26 and later only
    static inline bool initialized = false;

    // On Android, the number in the two characters after the first "API-" of the operating-
    // system description (API-29: 29); anything else, or text that is no number there, is 0.
    // Read anew every time.
    static int AndroidVersion();

    // Once: on a phone, finds the activity, its vibrator and its application context (and the
    // effect class from API level 26); then counts as done on any device.
    static void Init();

    static void Vibrate(std::int64_t milliseconds);
    static void Vibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat);
    static void VibratePop() { Vibrate(std::int64_t{50}); }
    static void VibratePeek() { Vibrate(std::int64_t{100}); }
    static void VibrateNope() { Vibrate(std::vector<std::int64_t>{0, 50, 50, 50}, -1); }
    static void Cancel();
    static bool HasVibrator();
    // The engine's default vibration of the device.
    static void Vibrate();

    // Whether the engine reports a phone.
    static bool IsOnPhone();

    // Forgets the Android references and Init (a new binding, or the next test).
    static void Reset();
};

// Parses the number two characters after the first "API-" of an OS description; 0 when none.
int androidApiLevel(std::string_view operatingSystem);

}  // namespace melorix
