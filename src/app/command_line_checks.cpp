/*
 * Builds CLI11 validators, each wrapping a function that returns an empty string to accept the
 * text or the message that refuses it. They hand back no parsed value, so a scripted press or
 * scene number is parsed here only to judge it.
 */
#include "app/command_line_checks.h"

#include <cctype>
#include <filesystem>
#include <utility>

#include "app/runner.h"
#include "scenes/drag_testbed.h"

namespace app {

CLI::Validator pngFileName() {
    return CLI::Validator(
        [](const std::string& text) {
            std::string extension = std::filesystem::path(text).extension().string();
            // Only this copy is lower-cased, so "Shot.PNG" passes, while a bare ".png" counts as a
            // name without extension and is refused. std::tolower is undefined for negative
            // values, hence the unsigned char cast.
            for (char& c : extension)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (extension == ".png")
                return std::string();
            return text + " does not end in .png: the screenshot is saved as a PNG picture";
        },
        "FILE.png");
}

CLI::Validator scriptedPress(std::function<bool(const std::string&)> known,
                             const std::string& form) {
    return CLI::Validator(
        [known = std::move(known), form](const std::string& text) {
            const auto press = parseScriptedClick(text);
            // Malformed text stops before `known` is asked, and gets the same refusal as an
            // unknown name.
            return press && known(press->button) ? std::string() : "expected " + form;
        },
        form);
}

CLI::Validator sceneIndex() {
    return CLI::Validator(
        [](const std::string& text) {
            std::string_view digits = text;
            if (digits.starts_with('+'))
                digits.remove_prefix(1);
            int index = -1;
            const char* last = digits.data() + digits.size();
            const auto [end, error] = std::from_chars(digits.data(), last, index);
            // "7x" reads as 7 but stops at the x, so it is refused.
            const bool read = error == std::errc() && end == last;
            if (read && ((index >= 0 && index <= 9) || index == melorix::scenes::kDragTestbedScene))
                return std::string();
            return "Value " + text + " is not a scene: 0 to 9, or " +
                   std::to_string(melorix::scenes::kDragTestbedScene) + " for the drag testbed";
        },
        "SCENE");
}

}  // namespace app
