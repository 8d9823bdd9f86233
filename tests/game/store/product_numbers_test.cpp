// A product's numbers as the shop and the log lines write them, and as whole claim coins.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/store/vantel_product.h"

namespace {

// The three special values below have no decimal digits to print. The text test expects "0" for
// all of them, while the coin test expects the infinities to stop at the ends of the 32-bit range
// and just NaN to become 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Exponents never reach the text: 1e21 gets all its zeros and 1e-7 its leading ones. Negative zero
// loses its sign.
TEST(ProductNumbers, ValuesPrintInPlainDecimalForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {100, "100"},
        {0.78, "0.78"},
        {2.5, "2.5"},
        {4.2, "4.2"},
        {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"},
        {-12.5, "-12.5"},
        {-0.0, "0"},
        {kNaN, "0"},
        {kInf, "0"},
        {-kInf, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(melorix::plainDecimalText(c.value), c.text) << c.value;
    // The largest number is written out in full.
    EXPECT_EQ(melorix::plainDecimalText(std::numeric_limits<double>::max()).size(), 309u);
}

// The fraction is cut toward zero, so 49.9 gives 49 and -3.7 gives -3, not -4. Values beyond the
// range are clamped, not wrapped.
TEST(ProductNumbers, ClaimCoinsDropTheFractionAndStopAtTheEnds) {
    const struct {
        double value;
        std::int32_t coins;
    } cases[] = {
        {50, 50},      {49.9, 49},   {0.5, 0},      {-3.7, -3}, {1e12, kMax},
        {-1e12, kMin}, {kInf, kMax}, {-kInf, kMin}, {kNaN, 0},  {2147483647.5, kMax},
    };
    for (const auto& c : cases)
        EXPECT_EQ(melorix::truncatedCoins(c.value), c.coins) << c.value;
}

TEST(ProductNumbers, TheTextFormHasTheValueInPlainForm) {
    melorix::VantelProduct product;
    product.ID = 9;
    product.Order = 4;
    product.Title = "Vault";
    // 2e22 is above the 64-bit integer range, so printing it through an integer would fail here.
    product.Value = 2e22;
    EXPECT_EQ(product.ToString(), "9 4 Vault 20000000000000000000000");
}

}  // namespace
