// The vibration helper over a recording Android bridge: which Java calls each API level gets,
// Init's queries, what a desktop does, and the test panel's typed values.

#include "game/audio/vibration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "game/audio/vibration_example.h"
#include "game/diagnostics/kelvo_logger.h"
#include "platform/services.h"
#include "support/fake_android_bridge.h"

namespace {

using melorix::Vibration;
using testsupport::RecordingAndroidBridge;
using Strings = std::vector<std::string>;

// What Init asks at every API level, in this order; from level 26 on one class look-up follows.
// The tests compare whole lists, so an extra or reordered call fails as surely as a missing one.
const Strings kInitCalls{
    "playerClass",
    "KelvoPlayer.currentActivity",
    "activity.getSystemService(\"vibrator\")",
    "activity.getApplicationContext()",
};

// Vibration keeps its state in statics, so it is reset on both sides of each test: before, against
// whatever ran earlier, and after, so that nothing obtained from this test's bridge is left
// behind.
class VibrationTest : public ::testing::Test {
  protected:
    void SetUp() override { Vibration::Reset(); }
    // Waits for the logger's shipments before clearing its buffer, so the clearing comes after the
    // sending is done.
    void TearDown() override {
        Vibration::Reset();
        melorix::KelvoLogger::WaitForShipments();
        melorix::KelvoLogger::ClearBuffer();
    }

    // Binds a bridge of this API level on a device, runs Init and forgets its calls.
    void bindPhone(int apiLevel, engine::DeviceInfo device = testsupport::phone()) {
        // Services takes plain pointers, so the bridge and the device are kept in the fixture
        // rather than as locals of this helper.
        bridge_ = std::make_unique<RecordingAndroidBridge>(apiLevel);
        device_ = std::move(device);
        platform::Services services;
        services.device = &device_;
        services.android = bridge_.get();
        // emplace destroys an earlier binding before it makes the new one, which lets one test
        // bind several phones in turn.
        scope_.emplace(services);
    }
    void initAndForget() {
        Vibration::Init();
        bridge_->calls.clear();
    }

    std::unique_ptr<RecordingAndroidBridge> bridge_;
    engine::DeviceInfo device_;
    // Declared last so that it is destroyed first: the binding ends while the bridge and the
    // device it points to still exist.
    std::optional<platform::ScopedServices> scope_;
};

TEST(AndroidApiLevel, ReadsTheTwoCharactersAfterTheFirstApiMark) {
    struct Case {
        const char* description;
        int level;
    };
    // The text after the mark is cut to two characters and its leading digits are read: "9 " gives
    // 9, "12" out of "123" gives 12, and "x1" gives 0. No mark at all also gives 0.
    const Case cases[] = {
        {"Android OS 10 / API-29 (QKQ1.190910.002/V12.0.2.0)", 29},
        {"Android OS 7.1.2 / API-25 (N2G47H)", 25},
        {"API-26", 26},
        {"Android OS 4.4 / API-19 (KOT49H) API-30", 19},  // the first mark counts
        {"API-9 (old)", 9},                               // a one-digit level
        {"API-123", 12},                                  // two characters only
        {"API-x1", 0},
        {"API-", 0},
        {"Linux 6.1 x86_64", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(melorix::androidApiLevel(c.description), c.level) << c.description;
}

TEST_F(VibrationTest, EachApiLevelGetsItsOwnJavaCalls) {
    struct Case {
        int apiLevel;
        Strings oneShot;  // Vibrate(50)
        Strings pattern;  // Vibrate({100, 200, 300}, -1)
    };
    // 25 and 26 are the two sides of the switch to VibrationEffect, and 29 shows that nothing
    // changes further up. The two -1 values differ in meaning: for createOneShot it is the default
    // amplitude, for a pattern it means no repeat.
    const Case cases[] = {
        {25, {"vibrator.vibrate(50L)"}, {"vibrator.vibrate([100L,200L,300L], -1)"}},
        {26,
         {"VibrationEffect.createOneShot(50L, -1)", "vibrator.vibrate(effect)"},
         {"VibrationEffect.createWaveform([100L,200L,300L], -1)", "vibrator.vibrate(effect)"}},
        {29,
         {"VibrationEffect.createOneShot(50L, -1)", "vibrator.vibrate(effect)"},
         {"VibrationEffect.createWaveform([100L,200L,300L], -1)", "vibrator.vibrate(effect)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("API level " + std::to_string(c.apiLevel));
        // Init does nothing once it has succeeded, so without this reset the second level would
        // record no Init calls.
        Vibration::Reset();
        bindPhone(c.apiLevel);
        // Asked before Init on purpose. The list compared below starts from the binding, so it
        // also shows that reading the version makes no recorded call.
        EXPECT_EQ(Vibration::AndroidVersion(), c.apiLevel);
        Vibration::Init();
        Strings init = kInitCalls;
        if (c.apiLevel >= 26)
            init.push_back("findClass android.os.VibrationEffect");
        EXPECT_EQ(bridge_->calls, init);

        bridge_->calls.clear();
        Vibration::Vibrate(std::int64_t{50});
        EXPECT_EQ(bridge_->calls, c.oneShot);
        bridge_->calls.clear();
        Vibration::Vibrate({100, 200, 300}, -1);
        EXPECT_EQ(bridge_->calls, c.pattern);
    }
}

// Level 25 keeps every vibration to a single recorded call. The pattern alternates pauses and
// buzzes, starting with a pause: 0 ms of waiting, 50 on, 50 off, 50 on.
TEST_F(VibrationTest, NamedVibrationsUseTheirDurationsAndPattern) {
    bindPhone(25);
    initAndForget();
    Vibration::VibratePop();
    Vibration::VibratePeek();
    Vibration::VibrateNope();
    Vibration::Cancel();
    Vibration::Vibrate();
    EXPECT_EQ(bridge_->calls, (Strings{"vibrator.vibrate(50L)", "vibrator.vibrate(100L)",
                                       "vibrator.vibrate([0L,50L,50L,50L], -1)",
                                       "vibrator.cancel()", "vibrateDevice"}));
}

// The bridge is still built for level 29, but the platform kind decides first: anything that is
// not Android has version 0, which falls below 26 and so takes the calls without effects.
TEST_F(VibrationTest, APhoneOutsideAndroidUsesTheOlderCalls) {
    bindPhone(29, testsupport::phone(engine::PlatformKind::IPhone));
    EXPECT_EQ(Vibration::AndroidVersion(), 0);
    Vibration::Init();
    EXPECT_EQ(bridge_->calls, kInitCalls);  // no effect class below 26
    bridge_->calls.clear();
    Vibration::Vibrate(std::int64_t{50});
    Vibration::Vibrate({30, 30}, -1);
    EXPECT_EQ(bridge_->calls,
              (Strings{"vibrator.vibrate(50L)", "vibrator.vibrate([30L,30L], -1)"}));
}

TEST_F(VibrationTest, TheVersionIsCheckedOnEveryCall) {
    // The description is read on each call: a phone reporting another level changes the calls.
    bindPhone(29);
    initAndForget();
    // The binding holds a pointer to device_, so this change is seen without a new binding or a
    // second Init. The effect class found by Init at level 29 is then left unused.
    device_.platform = engine::PlatformKind::IPhone;
    Vibration::Vibrate(std::int64_t{50});
    EXPECT_EQ(bridge_->calls, Strings{"vibrator.vibrate(50L)"});
}

TEST_F(VibrationTest, InitQueriesTheAndroidSideOnce) {
    bindPhone(29);
    Vibration::Init();
    // Only the number of calls is compared: a second Init must add none.
    const auto first = bridge_->calls.size();
    Vibration::Init();
    EXPECT_EQ(bridge_->calls.size(), first);
    EXPECT_TRUE(Vibration::initialized);
}

// HasVibrator fetches the service again through the application context instead of using the
// vibrator that Init obtained from the activity, hence the four calls of its own.
TEST_F(VibrationTest, HasVibratorAsksTheContextForTheService) {
    bindPhone(26);
    initAndForget();
    EXPECT_TRUE(Vibration::HasVibrator());
    EXPECT_EQ(bridge_->calls,
              (Strings{"findClass android.content.Context", "Context.VIBRATOR_SERVICE",
                       "context.getSystemService(\"vibrator\")", "vibratorService.hasVibrator()"}));
}

// A bridge is bound although the device is no phone, so the empty list shows that it was left
// alone and not merely absent. Init still counts as done, and the vibrate calls return without an
// error.
TEST_F(VibrationTest, ADesktopNeverTouchesTheBridge) {
    engine::DeviceInfo desktop;  // not a phone
    bindPhone(29, desktop);
    Vibration::Init();
    EXPECT_TRUE(Vibration::initialized);
    EXPECT_FALSE(Vibration::HasVibrator());
    Vibration::Vibrate(std::int64_t{50});
    Vibration::Vibrate({30, 30}, -1);
    Vibration::VibrateNope();
    Vibration::Cancel();
    Vibration::Vibrate();
    EXPECT_TRUE(bridge_->calls.empty()) << bridge_->calls.front();
}

// On a phone the missing vibrator is an error, unlike on a desktop, where the same calls do
// nothing. The exception comes before any call reaches the bridge.
TEST_F(VibrationTest, APhoneFailsToVibrateBeforeInitOrWithoutABridge) {
    bindPhone(29);
    EXPECT_THROW(Vibration::Vibrate(std::int64_t{50}), std::runtime_error);
    EXPECT_THROW(Vibration::Cancel(), std::runtime_error);
    EXPECT_TRUE(bridge_->calls.empty());

    device_ = testsupport::phone();
    platform::Services noBridge;
    noBridge.device = &device_;
    // A local binding on top of the fixture's one; it ends with the test body, before TearDown
    // runs.
    const platform::ScopedServices scope(noBridge);
    EXPECT_THROW(Vibration::Init(), std::runtime_error);
    // The flag is set only once the queries have succeeded. Were it set first, the early return
    // for a finished Init would block every later try.
    EXPECT_FALSE(Vibration::initialized);  // a later Init may still find the vibrator
}

// --- the test panel --------------------------------------------------------------------------

TEST(VibrationPattern, ReadsCommaSeparatedWholeNumbersWithoutSpaces) {
    struct Case {
        const char* text;
        std::vector<std::int64_t> pattern;
    };
    // The spaces go before the text is split, so " 1 00 , 2" becomes "100,2". The parser accepts
    // negative numbers and the largest 64-bit value.
    const Case cases[] = {
        {"0, 50, 50, 50", {0, 50, 50, 50}},
        {"30,30", {30, 30}},
        {" 1 00 , 2", {100, 2}},  // every space goes, inside numbers too
        {"9223372036854775807", {INT64_MAX}},
        {"-5,5", {-5, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(melorix::parseVibrationPattern(c.text), c.pattern) << c.text;

    // Empty parts fail wherever they stand: at the start, in the middle, at the end or as the
    // whole text. "10;20", "1.5" and "0x10" begin with valid digits, so a part must be used up
    // completely to count as a number.
    for (const char* bad : {"", " ", "10,", ",10", "10,,20", "ten", "10;20", "1.5", "0x10"})
        EXPECT_THROW(melorix::parseVibrationPattern(bad), std::invalid_argument) << bad;
    // One more than the largest 64-bit value. It is well formed but does not fit, which is
    // reported as a different exception from bad text.
    EXPECT_THROW(melorix::parseVibrationPattern("9223372036854775808"), std::out_of_range);
}

// Adds an engine and a console capture to the phone fixture. Members of a derived class are
// destroyed before those of its base, so the engine is gone before the services are unbound.
class VibrationExampleTest : public VibrationTest {
  protected:
    // The panel as a scene sets it up: its texts, typed values and component.
    melorix::VibrationExample& panel(const std::string& time, const std::string& pattern,
                                     const std::string& repeat) {
        melorix::VibrationExample* made = nullptr;
        // The fields are filled inside the set-up callback, so the component has its texts before
        // the engine's first step. The pointer is carried out through "made", because the
        // component exists only once the callback has run.
        e_.instantiate(
            [&](engine::Object& root) {
                // Each text sits on a child object of its own, named after the field that refers
                // to it.
                auto text = [&](const char* name, const std::string& value) {
                    auto& t = e_.create(name, &root).add<engine::ui::Text>();
                    t.text = value;
                    return engine::Ref<engine::ui::Text>(t);
                };
                made = &root.add<melorix::VibrationExample>();
                made->txtAndroidVersion = text("txtAndroidVersion", "");
                made->inputTime = text("inputTime", time);
                made->inputPattern = text("inputPattern", pattern);
                made->inputRepeat = text("inputRepeat", repeat);
            },
            {0.0f, 0.0f});
        return *made;
    }

    engine::Engine e_;
    engine::ConsoleCapture console_;
};

TEST_F(VibrationExampleTest, StartsTheHelperAndShowsTheVersion) {
    bindPhone(29);
    auto& shown = panel("80", "0, 50", "-1");
    // By the end of this step the panel has called Init and written the version, which the checks
    // below rely on.
    e_.step();
    EXPECT_TRUE(Vibration::initialized);
    EXPECT_EQ(shown.txtAndroidVersion->text, "Android Version: 29");
    EXPECT_TRUE(console_.contains("Application.isMobilePlatform: True"));

    // Drops the calls made by Init, so the list below holds the taps alone.
    bridge_->calls.clear();
    shown.TapVibrateCustom();
    shown.TapVibratePattern();
    shown.TapPopVibrate();
    shown.TapPeekVibrate();
    shown.TapNopeVibrate();
    shown.TapCancelVibrate();
    shown.TapVibrate();
    // Seven taps give twelve calls: at level 29 each of the five timed vibrations first builds an
    // effect and then plays it, while cancelling and the plain vibration take one call each. 80
    // and [0, 50] come from the typed texts, the other durations from the helper.
    EXPECT_EQ(bridge_->calls, (Strings{
                                  "VibrationEffect.createOneShot(80L, -1)",
                                  "vibrator.vibrate(effect)",
                                  "VibrationEffect.createWaveform([0L,50L], -1)",
                                  "vibrator.vibrate(effect)",
                                  "VibrationEffect.createOneShot(50L, -1)",
                                  "vibrator.vibrate(effect)",
                                  "VibrationEffect.createOneShot(100L, -1)",
                                  "vibrator.vibrate(effect)",
                                  "VibrationEffect.createWaveform([0L,50L,50L,50L], -1)",
                                  "vibrator.vibrate(effect)",
                                  "vibrator.cancel()",
                                  "vibrateDevice",
                              }));
}

TEST_F(VibrationExampleTest, AValueThatIsNoNumberIsOneErrorLineAndNoVibration) {
    bindPhone(25);
    // All three typed values are bad: a word for the time, an empty part in the pattern and a word
    // for the repeat.
    auto& shown = panel("soon", "30,,30", "once");
    e_.step();
    // Init succeeded on this phone and left its calls in the list; they must go before the check
    // for none.
    bridge_->calls.clear();
    shown.TapVibrateCustom();
    shown.TapVibratePattern();
    EXPECT_TRUE(bridge_->calls.empty());
    const auto errors = console_.texts(engine::Channel::Error);
    // One line for each tap. The parse errors end in the log and do not reach the code that
    // tapped. The count is asserted because both lines are indexed below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(
        errors[0].starts_with("kelvo-script:  kelvo-script: VibrationExample.TapVibrateCustom"))
        << errors[0];
    EXPECT_TRUE(
        errors[1].starts_with("kelvo-script:  kelvo-script: VibrationExample.TapVibratePattern"))
        << errors[1];
}

// A default DeviceInfo is no phone. The calls are not cleared after the step, so the final check
// covers the panel's start as well as the tap on a valid pattern.
TEST_F(VibrationExampleTest, OnADesktopItSaysSoAndShowsVersionZero) {
    bindPhone(29, engine::DeviceInfo{});
    auto& shown = panel("80", "0, 50", "-1");
    e_.step();
    EXPECT_EQ(shown.txtAndroidVersion->text, "Android Version: 0");
    EXPECT_TRUE(console_.contains("Application.isMobilePlatform: False"));
    shown.TapVibratePattern();
    EXPECT_TRUE(bridge_->calls.empty());
}

}  // namespace
