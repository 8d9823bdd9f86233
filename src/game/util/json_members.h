#pragma once
// Typed members of a JSON record read from outside (stored documents, remote settings). A
// member that is absent or null keeps the caller's default; a member of another kind, or a
// number outside the field's range, throws std::runtime_error naming the member, so that the
// caller can log one line and fall back to a neutral result.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace melorix::json_members {

using Json = nlohmann::ordered_json;

// The JSON object a whole document holds; none for an empty text or JSON null. Throws, with a
// message that quotes nothing of the document, for a text longer than maxBytes, one the bounded
// reader refuses (bad JSON, deep nesting) or one that holds something other than an object.
std::optional<Json> parseDocument(const std::string& text, std::size_t maxBytes);

// Throws unless `value` is a JSON object; `what` names it in the message.
void requireObject(const Json& value, const std::string& what);

std::int32_t int32Member(const Json& record, const char* name, std::int32_t fallback = 0);
std::int64_t int64Member(const Json& record, const char* name, std::int64_t fallback = 0);
bool boolMember(const Json& record, const char* name, bool fallback);
std::string stringMember(const Json& record, const char* name);
// Any finite JSON number.
double numberMember(const Json& record, const char* name, double fallback = 0.0);
// The array under `name`, or null when the member is absent or null; throws for another kind.
const Json* arrayMember(const Json& record, const char* name);

}  // namespace melorix::json_members
