#pragma once
// The checks the command line puts on its options' values, each saying in its own words what is
// wrong with a value it refuses.

#include <CLI/CLI.hpp>
#include <charconv>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace app {

// A number option's first check, so that a word is not called "not in range" (CLI11's range
// check says so of anything it cannot read). A signed option's range is left to its range
// check; an unsigned one's is the type's.
template <class Number>
CLI::Validator wholeNumber() {
    return CLI::Validator(
        [](const std::string& text) {
            std::string_view digits = text;
            if (digits.starts_with('+'))  // from_chars takes a '-' only
                digits.remove_prefix(1);
            Number value{};
            const char* last = digits.data() + digits.size();
            const auto [end, error] = std::from_chars(digits.data(), last, value);
            const bool tooLarge = error == std::errc::result_out_of_range;
            const bool sign = digits.starts_with('-') && digits.size() != text.size();
            if (digits.empty() || sign || end != last || (error != std::errc() && !tooLarge)) {
                return text + (std::is_signed_v<Number> ? " is not a whole number"
                                                        : " is not a whole number of 0 or more");
            }
            if (tooLarge && !std::is_signed_v<Number>)
                return text + " is more than " + std::to_string(std::numeric_limits<Number>::max());
            return std::string();
        },
        "");
}

// A screenshot is saved as PNG whatever its name says, so its name must say so too.
CLI::Validator pngFileName();

// NAME@FRAME for a scripted press, with a NAME that `known` accepts; `form` names the form in
// the refusal ("KEY@FRAME").
CLI::Validator scriptedPress(std::function<bool(const std::string&)> known,
                             const std::string& form);

// The game's scenes 0 to 9, and the drag testbed beside them.
CLI::Validator sceneIndex();

}  // namespace app
