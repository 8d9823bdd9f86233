// Whole numbers read from text: blanks around, one leading sign, the 32-bit range, whole text.

#include "game/util/parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using melorix::parseInt32;

struct Case {
    // A std::string, so that the last case keeps its embedded zero byte: two characters, '5' and
    // '\0', which must be refused. As a C string it would read as plain "5".
    std::string text;
    std::optional<std::int32_t> number;
};

TEST(ParseInt32, ReadsTheWholeTextAsOneDecimalNumber) {
    // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus applies. The neighbours just outside either end must be refused, not wrapped or
    // clamped.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+7", 7},
        {"007", 7},
        {" \t20\n", 20},
        {"\v\f-3\r", -3},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"+2147483647", 2147483647},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"++5", std::nullopt},
        {"--5", std::nullopt},
        {"- 5", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999", std::nullopt},
        {"1e3", std::nullopt},
        {"1.5", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {std::string("5\0", 2), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseInt32(c.text), c.number) << '"' << c.text << '"';
}

}  // namespace
