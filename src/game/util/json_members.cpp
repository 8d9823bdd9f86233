/*
 * Turns a JSON text into an object and picks typed values out of it. parseDocument checks the
 * size, parses and insists on an object; the getters then look a name up through present, which
 * folds absent and null into one case, before checking the kind and converting. A wrong kind or
 * range throws, and no state is kept between calls.
 */
#include "game/util/json_members.h"

#include "engine/bounded_json.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace melorix::json_members {

std::optional<Json> parseDocument(const std::string& text, std::size_t maxBytes) {
    if (text.empty())
        return std::nullopt;
    // Checked before parsing, so an oversized text costs no parse; exactly maxBytes still passes.
    if (text.size() > maxBytes)
        throw std::runtime_error("the document is " + std::to_string(text.size()) +
                                 " bytes long, more than " + std::to_string(maxBytes));
    auto parsed = engine::parseBoundedJson<Json>(text);
    if (!parsed)
        throw std::runtime_error("the document is " + parsed.faultText());
    if (parsed.value->is_null())
        return std::nullopt;
    requireObject(*parsed.value, "the document");
    return std::move(*parsed.value);
}
namespace {

// The member, or null when it is absent or JSON null.
const Json* present(const Json& record, const char* name) {
    // find gives end() when record is not an object, so its members would all read as absent. The
    // pointer returned refers into record and is good only while record stays unchanged.
    const auto it = record.find(name);
    if (it == record.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void fault(const char* name, const char* problem) {
    throw std::runtime_error(std::string("member \"") + name + "\" " + problem);
}

// The range comes from Int: for int32, 2147483647 passes and 2147483648 faults.
template <class Int>
Int wholeMember(const Json& record, const char* name, Int fallback) {
    const Json* value = present(record, name);
    if (value == nullptr)
        return fallback;
    // A number written 3.0 is held as floating point, so it is refused although its value is
    // whole.
    if (!value->is_number_integer())
        fault(name, "is not a whole number");
    // Large unsigned values need their own check: read as int64, 18446744073709551615 would become
    // -1 and pass the range test below.
    if (value->is_number_unsigned()) {
        if (value->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
            fault(name, "is out of range");
        return static_cast<Int>(value->get<std::uint64_t>());
    }
    const auto whole = value->get<std::int64_t>();
    if (whole < std::numeric_limits<Int>::min() || whole > std::numeric_limits<Int>::max())
        fault(name, "is out of range");
    return static_cast<Int>(whole);
}

}  // namespace

void requireObject(const Json& value, const std::string& what) {
    if (!value.is_object())
        throw std::runtime_error(what + " is not a JSON object");
}

std::int32_t int32Member(const Json& record, const char* name, std::int32_t fallback) {
    return wholeMember<std::int32_t>(record, name, fallback);
}

std::int64_t int64Member(const Json& record, const char* name, std::int64_t fallback) {
    return wholeMember<std::int64_t>(record, name, fallback);
}

bool boolMember(const Json& record, const char* name, bool fallback) {
    const Json* value = present(record, name);
    if (value == nullptr)
        return fallback;
    if (!value->is_boolean())
        fault(name, "is not true or false");
    return value->get<bool>();
}

std::string stringMember(const Json& record, const char* name) {
    const Json* value = present(record, name);
    // Absent, null and "" all come out as an empty string.
    if (value == nullptr)
        return {};
    if (!value->is_string())
        fault(name, "is not a text");
    return value->get<std::string>();
}

double numberMember(const Json& record, const char* name, double fallback) {
    const Json* value = present(record, name);
    if (value == nullptr)
        return fallback;
    if (!value->is_number())
        fault(name, "is not a number");
    const double number = value->get<double>();
    if (!std::isfinite(number))
        fault(name, "is out of range");
    return number;
}

// An empty array gives a non-null pointer, unlike an absent one; the pointer borrows from record.
const Json* arrayMember(const Json& record, const char* name) {
    const Json* value = present(record, name);
    if (value != nullptr && !value->is_array())
        fault(name, "is not a JSON array");
    return value;
}

}  // namespace melorix::json_members
