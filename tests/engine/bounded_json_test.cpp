// Outside JSON is read with a bound on nesting, so that no later copy, print or comparison of
// the value can overflow the stack.

#include "engine/bounded_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

using engine::JsonFault;
using engine::kMaxJsonDepth;
using engine::parseBoundedJson;

// A depth of 2 gives "[[]]": the innermost array is empty and counts as a level itself.
std::string nestedArrays(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// A depth of 2 gives {"a":{"a":1}}. The number in the middle adds no level, which is why
// kMaxJsonDepth objects around it are still accepted.
std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += R"({"a":)";
    text += "1";
    text += std::string(static_cast<std::size_t>(depth), '}');
    return text;
}

TEST(BoundedJsonTest, NestingUpToTheLimitIsReadAndBeyondItRefused) {
    struct Case {
        const char* name;
        std::string text;
        JsonFault fault;
    };
    // The limit counts arrays and objects together: the wide object adds one level around
    // kMaxJsonDepth arrays and so goes one past it.
    const Case cases[] = {
        {"a bare number", "7", JsonFault::None},
        {"arrays at the limit", nestedArrays(kMaxJsonDepth), JsonFault::None},
        {"objects at the limit", nestedObjects(kMaxJsonDepth), JsonFault::None},
        {"arrays one past", nestedArrays(kMaxJsonDepth + 1), JsonFault::TooDeep},
        {"objects one past", nestedObjects(kMaxJsonDepth + 1), JsonFault::TooDeep},
        // Deep enough to overflow the stack in any recursive copy; refused as soon as read.
        {"a hundred thousand arrays", nestedArrays(100'000), JsonFault::TooDeep},
        {"deep and never closed", std::string(100'000, '['), JsonFault::TooDeep},
        {"deep inside a wide object",
         R"({"ok":[1,2,3],"deep":)" + nestedArrays(kMaxJsonDepth) + "}", JsonFault::TooDeep},
        {"broken", R"({"a":1,,})", JsonFault::Syntax},
        {"a number no double holds", R"({"a":1e1000})", JsonFault::OutOfRange},
        {"empty", "", JsonFault::Syntax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plain = parseBoundedJson(c.text);
        // The key-ordered value type goes through the same template and has to report the same
        // fault for the same text.
        const auto ordered = parseBoundedJson<nlohmann::ordered_json>(c.text);
        EXPECT_EQ(plain.fault, c.fault);
        EXPECT_EQ(ordered.fault, c.fault);
        EXPECT_EQ(plain.value.has_value(), c.fault == JsonFault::None);
        if (plain.value) {  // what was read is what an unbounded parse reads
            // Reached only for accepted texts, so the unbounded parse never sees the
            // hundred-thousand-level ones.
            EXPECT_EQ(plain.value->dump(), nlohmann::json::parse(c.text).dump());
        }
    }
}

TEST(BoundedJsonTest, FaultsSayWhatIsWrongWithoutQuotingTheText) {
    const auto broken = parseBoundedJson(R"({"ELK_Pwd":"hunter2" ,,})");
    // Bytes are counted from one: the first comma is byte 22, and the second, where a key should
    // begin, is byte 23. The message gives that position and nothing of the key or its value.
    EXPECT_EQ(broken.faultText(), "not JSON (error at byte 23)");
    // The second argument replaces the default limit, so ten arrays are already too many, and the
    // message names the limit that was passed.
    const auto deep = parseBoundedJson(nestedArrays(10), 3);
    EXPECT_EQ(deep.fault, JsonFault::TooDeep);
    EXPECT_EQ(deep.faultText(), "nested deeper than 3 levels");
}

}  // namespace
