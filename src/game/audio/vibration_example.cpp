/*
 * Turns button taps into vibration calls. Each handler passes its work to one shared wrapper,
 * which catches standard exceptions and logs them under the button's name, so a bad text or a
 * failing call ends that tap alone. Typed values are read from the panel's text fields, stripped
 * of spaces and parsed strictly before the vibration call is made.
 */
#include "game/audio/vibration_example.h"

#include <charconv>
#include <exception>
#include <stdexcept>
#include <string>

#include "game/audio/vibration.h"
#include "game/diagnostics/kelvo_logger.h"

namespace melorix {
namespace {

// Accepts the text only if all of it is one number. std::from_chars skips no leading blanks and
// takes no plus sign, so callers strip spaces first.
template <class Number>
Number parseWhole(std::string_view text, std::string_view what) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tested before the general error check, which would otherwise report a number out of range as
    // no number at all.
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range(std::string(what) + " \"" + std::string(text) + "\" is too large");
    // The `end` test rejects trailing text: "12ms" yields 12 but stops at the "m".
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw std::invalid_argument(std::string(what) + " \"" + std::string(text) +
                                    "\" is not a whole number");
    return value;
}

std::string withoutSpaces(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ')
            out += c;
    }
    return out;
}

// An unset reference reads as empty text, which parseWhole() rejects, so the tap ends in a logged
// error rather than a null access.
std::string textOf(const engine::Ref<engine::ui::Text>& text) {
    const engine::ui::Text* t = text.get();
    return t != nullptr ? t->text : std::string();
}

// Runs a button's work; a failure is one error line.
template <class Work>
void tap(const char* button, Work&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        KelvoLogger::ErrorLog(std::string("kelvo-script: VibrationExample.") + button + " " +
                              e.what());
    }
}

}  // namespace

std::vector<std::int64_t> parseVibrationPattern(std::string_view text) {
    const std::string compact = withoutSpaces(text);
    std::vector<std::int64_t> pattern;
    // A view into `compact`, which must therefore stay alive and unchanged during the loop.
    std::string_view rest = compact;
    while (true) {
        const auto comma = rest.find(',');
        // Pushed before the end test so that the last part is kept: "0, 50" pushes 0, then finds
        // no comma, and substr(0, npos) takes the remaining 50.
        pattern.push_back(parseWhole<std::int64_t>(rest.substr(0, comma), "pattern part"));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return pattern;
}

void VibrationExample::onStart() {
    tap("Start", [this] {
        Vibration::Init();
        KelvoLogger::DebugLog(std::string("Application.isMobilePlatform: ") +
                              (Vibration::IsOnPhone() ? "True" : "False"));
        if (engine::ui::Text* shown = txtAndroidVersion.get())
            shown->text = "Android Version: " + std::to_string(Vibration::AndroidVersion());
    });
}

void VibrationExample::TapVibrate() {
    tap("TapVibrate", [] { Vibration::Vibrate(); });
}

void VibrationExample::TapVibrateCustom() {
    tap("TapVibrateCustom", [this] {
        Vibration::Vibrate(parseWhole<std::int64_t>(withoutSpaces(textOf(inputTime)), "time"));
    });
}

void VibrationExample::TapVibratePattern() {
    tap("TapVibratePattern", [this] {
        const auto pattern = parseVibrationPattern(textOf(inputPattern));
        // Parsed before the call below, so a bad repeat value stops the tap before any vibration
        // starts.
        const auto repeat = parseWhole<std::int32_t>(withoutSpaces(textOf(inputRepeat)), "repeat");
        Vibration::Vibrate(pattern, repeat);
    });
}

void VibrationExample::TapCancelVibrate() {
    tap("TapCancelVibrate", [] { Vibration::Cancel(); });
}

void VibrationExample::TapPopVibrate() {
    tap("TapPopVibrate", [] { Vibration::VibratePop(); });
}

void VibrationExample::TapPeekVibrate() {
    tap("TapPeekVibrate", [] { Vibration::VibratePeek(); });
}

void VibrationExample::TapNopeVibrate() {
    tap("TapNopeVibrate", [] { Vibration::VibrateNope(); });
}

}  // namespace melorix
