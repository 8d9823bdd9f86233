#pragma once
// Parsing JSON that comes from outside (remote answers, stored documents, files) with a bound on
// nesting. nlohmann's parser itself keeps its own stack, but copying, printing and comparing a
// value recurse once per level, so a document of a hundred thousand nested arrays would overflow
// the stack the first time it is used. Such a document is refused while it is read.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deeper than any document the game stores or receives, far below what the stack can take.
inline constexpr int kMaxJsonDepth = 64;

enum class JsonFault {
    None,        // the value was read
    Syntax,      // not JSON; `byte` says where the parser stopped
    TooDeep,     // arrays and objects nested deeper than the limit
    OutOfRange,  // a number beyond what a double holds, such as 1e1000
};

template <class Json>
struct BoundedJson {
    std::optional<Json> value;  // set when fault is None
    JsonFault fault = JsonFault::None;
    std::size_t byte = 0;  // offset of a syntax error
    int maxDepth = kMaxJsonDepth;

    explicit operator bool() const { return value.has_value(); }

    // "nested deeper than 64 levels", "not JSON (error at byte 12)": for a log line.
    std::string faultText() const {
        switch (fault) {
            case JsonFault::None:
                return "valid JSON";
            case JsonFault::Syntax:
                return "not JSON (error at byte " + std::to_string(byte) + ")";
            case JsonFault::TooDeep:
                return "nested deeper than " + std::to_string(maxDepth) + " levels";
            case JsonFault::OutOfRange:
                return "not JSON (a number out of range)";
        }
        return "not JSON";
    }
};

namespace detail {
struct TooDeepJson {};
}  // namespace detail

// Reads `text` as one JSON value whose arrays and objects nest at most `maxDepth` levels (a bare
// number is depth 0, "[1]" depth 1). Never throws for bad input, and the fault carries no text
// of the document, since documents may hold credentials.
template <class Json = nlohmann::json>
BoundedJson<Json> parseBoundedJson(std::string_view text, int maxDepth = kMaxJsonDepth) {
    using Event = typename Json::parse_event_t;
    const auto limitDepth = [maxDepth](int depth, Event event, Json&) {
        // `depth` counts the containers around the one that starts here.
        if ((event == Event::object_start || event == Event::array_start) && depth >= maxDepth)
            throw detail::TooDeepJson{};
        return true;
    };
    BoundedJson<Json> result;
    result.maxDepth = maxDepth;
    try {
        result.value = Json::parse(text, limitDepth);
    } catch (const detail::TooDeepJson&) {
        result.fault = JsonFault::TooDeep;
    } catch (const typename Json::parse_error& e) {
        result.fault = JsonFault::Syntax;
        result.byte = e.byte;
    } catch (const typename Json::out_of_range&) {
        result.fault = JsonFault::OutOfRange;
    }
    return result;
}

// A settings document read whole: one JSON object of at most `maxBytes`. None otherwise, with
// `why` saying what was wrong for a log line ("is larger than 65536 bytes", "is not JSON (error
// at byte 3)", "is not a JSON object"), never quoting the document.
template <class Json = nlohmann::json>
std::optional<Json> parseBoundedObject(std::string_view text, std::size_t maxBytes, int maxDepth,
                                       std::string& why) {
    if (text.size() > maxBytes) {
        why = "is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    auto parsed = parseBoundedJson<Json>(text, maxDepth);
    if (!parsed) {
        why = "is " + parsed.faultText();
        return std::nullopt;
    }
    if (!parsed.value->is_object()) {
        why = "is not a JSON object";
        return std::nullopt;
    }
    return std::move(*parsed.value);
}

}  // namespace engine
